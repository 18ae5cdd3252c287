#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace run
{

// Spins its object about its own axes at a steady speed: each frame the rotation is multiplied by
// Euler(m_Rotation × frame time). Used by loading spinners.
class LoadingRotation final : public engine::Component
{
    ENGINE_TYPE(LoadingRotation, engine::Component)
public:
    engine::Vector3 m_Rotation; // degrees per second of game time, about the object's own x, y, z

protected:
    void Update() override;
};

} // namespace run
