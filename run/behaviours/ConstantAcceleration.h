#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"

namespace engine
{
class Rigidbody;
}

namespace run
{

// Accelerates the object's rigid body at every physics step, whatever its mass: Acceleration in world space
// and RelativeAcceleration in the body's own space (units/s²).
class ConstantAcceleration : public engine::Component
{
    ENGINE_TYPE(ConstantAcceleration, engine::Component)
public:
    engine::Vector3 Acceleration;         // world space, units/s²
    engine::Vector3 RelativeAcceleration; // body space, units/s²
    engine::Handle<engine::Rigidbody> RB; // found on the object when not set; nothing happens without one

protected:
    void FixedUpdate() override;
};

} // namespace run
