/*
 * Pushes a rigid body with two constant accelerations, one along world axes and one along the
 * body's own, at each physics step.
 */
#include "run/behaviours/ConstantAcceleration.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace run
{

ENGINE_REGISTER_TYPE(ConstantAcceleration, "run.ConstantAcceleration")
{
    type.Field("Acceleration", &ConstantAcceleration::Acceleration)
        .Field("RelativeAcceleration", &ConstantAcceleration::RelativeAcceleration)
        .Field("RB", &ConstantAcceleration::RB);
}

void ConstantAcceleration::FixedUpdate()
{
    // Looked up again at each step while empty, so a body added later is picked up.
    if (!RB)
        RB = GetComponent<engine::Rigidbody>();
    engine::Rigidbody* body = RB.Get();
    if (!body)
        return;
    body->AddForce(Acceleration, engine::ForceMode::Acceleration);
    body->AddRelativeForce(RelativeAcceleration, engine::ForceMode::Acceleration);
}

} // namespace run
