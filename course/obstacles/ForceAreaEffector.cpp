/*
 * Redirects a body the first time it enters the area. The entry handler finds the body behind the
 * collider, checks it against the list of those already handled, records it and only then re-aims
 * it. The list matters because a body with several colliders, or one that comes back, would
 * otherwise be scaled again.
 */
#include "course/obstacles/ForceAreaEffector.h"

#include "engine/core/TypeInfo.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace course
{

ENGINE_REGISTER_TYPE(ForceAreaEffector, "course.ForceAreaEffector")
{
    type.Implements<engine::CollisionListener>();
}

namespace
{

constexpr float kSideShare = -0.15f; // of the speed, along world x
constexpr float kLiftShare = 0.3f;   // of the speed, along world y
constexpr float kSpinShare = 0.6f;   // of the former angular speed, about the body's right axis

} // namespace

void ForceAreaEffector::OnTriggerEnter(engine::Collider& other)
{
    engine::Rigidbody* body = other.GetAttachedRigidbody();
    if (!body || AlreadyTouched(*body))
        return;
    m_TouchedSpiral.emplace_back(body);
    ReAim(*body);
}

bool ForceAreaEffector::AlreadyTouched(const engine::Rigidbody& body)
{
    // Emptied handles are purged first, so the list does not grow with destroyed bodies.
    std::erase_if(m_TouchedSpiral, [](const engine::Handle<engine::Rigidbody>& touched) { return !touched; });
    return std::any_of(m_TouchedSpiral.begin(), m_TouchedSpiral.end(),
                       [&body](const engine::Handle<engine::Rigidbody>& touched)
                       { return touched.Get() == &body; });
}

void ForceAreaEffector::ReAim(engine::Rigidbody& body)
{
    const float speed = body.GetVelocity().Magnitude();
    const float spin = body.GetAngularVelocity().Magnitude();
    const engine::Quaternion rotation = engine::Quaternion::LookRotation(engine::Vector3(kSideShare, 0, 1));
    // The forward part equals the whole former speed, with the side and lift added: speed 10
    // becomes (-1.5, 3, 10), about 10.5 in length.
    body.SetVelocity(engine::Vector3(kSideShare * speed, kLiftShare * speed, speed));
    body.SetRotation(rotation);
    // Only the magnitude of the old spin survives: 10 becomes 6 about the new right axis,
    // whichever way the body turned before.
    body.SetAngularVelocity(rotation * engine::Vector3::Right() * (kSpinShare * spin));
}

} // namespace course
