/*
 * Damps the velocity of a body that starts touching this object, with a separate factor for each
 * axis, and logs both values. The work is done in the collision callback and no state is kept
 * between contacts.
 */
#include "run/behaviours/StopCollisionVelocity.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"

#include <string>

namespace run
{

ENGINE_REGISTER_TYPE(StopCollisionVelocity, "run.StopCollisionVelocity")
{
    type.Field("StopFactors", &StopCollisionVelocity::StopFactors).Implements<engine::CollisionListener>();
}

namespace
{

std::string VectorText(const engine::Vector3& v)
{
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}

} // namespace

void StopCollisionVelocity::OnCollisionEnter(const engine::Collision& collision)
{
    engine::Rigidbody* other = collision.rigidbody;
    if (!other)
        return;
    const engine::Vector3 before = other->GetVelocity();
    engine::Log::Info("V1 = {}", VectorText(before));
    // Factors are not clamped: a speed of 10 with factor 0.25 becomes 7.5, a factor above 1
    // reverses the direction, and a negative one speeds the body up.
    const engine::Vector3 after = {before.x * (1 - StopFactors.x), before.y * (1 - StopFactors.y),
                                   before.z * (1 - StopFactors.z)};
    other->SetVelocity(after);
    engine::Log::Info("V2 = {}", VectorText(after));
}

} // namespace run
