#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace run
{

// Turns its object about its own axes by a fixed step each frame: the rotation is multiplied by
// Euler(m_Rotation), whatever the frame time (so the speed follows the frame rate).
class RotateLoop final : public engine::Component
{
    ENGINE_TYPE(RotateLoop, engine::Component)
public:
    engine::Vector3 m_Rotation; // degrees per frame, about the object's own x, y, z

protected:
    void Update() override;
};

} // namespace run
