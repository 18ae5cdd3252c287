#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace foundation
{

// Spins the object without end: its world Euler angles grow by Speed times the frame time each frame.
class ConstantRotationComponent : public engine::Component
{
    ENGINE_TYPE(ConstantRotationComponent, engine::Component)
public:
    engine::Vector3 Speed; // degrees per second about x, y, z

    void Update() override;
};

} // namespace foundation
