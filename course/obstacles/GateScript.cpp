/*
 * Sets two door bodies loose and shoves them forward, each on its own, so an absent door does not
 * hold back the other.
 */
#include "course/obstacles/GateScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Rigidbody.h"

namespace course
{

ENGINE_REGISTER_TYPE(GateScript, "course.GateScript")
{
    type.Field("Door1", &GateScript::Door1).Field("Door2", &GateScript::Door2);
}

namespace
{

constexpr float kDoorPush = 10; // units/s along world forward

void Release(engine::Rigidbody* door)
{
    if (!door)
        return;
    // Must come before the push, since a kinematic body ignores forces.
    door->SetKinematic(false);
    door->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    // VelocityChange disregards mass, so a light and a heavy door gain the same speed.
    door->AddForce(engine::Vector3::Forward() * kDoorPush, engine::ForceMode::VelocityChange);
}

} // namespace

void GateScript::Open()
{
    Release(Door1.Get());
    Release(Door2.Get());
}

} // namespace course
