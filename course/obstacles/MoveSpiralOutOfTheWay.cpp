/*
 * Narrows what enters the area down to simulated rolls and attaches a constant acceleration to
 * each. The attached component doubles as the mark that a roll has been handled, so no list is
 * kept.
 */
#include "course/obstacles/MoveSpiralOutOfTheWay.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "run/behaviours/ConstantAcceleration.h"
#include "run/roll/SpiralScrit.h"

namespace course
{

ENGINE_REGISTER_TYPE(MoveSpiralOutOfTheWay, "course.MoveSpiralOutOfTheWay")
{
    type.Implements<engine::CollisionListener>();
}

namespace
{

constexpr engine::Vector3 kPull{-0.5f, 0, 0}; // world units/s²

} // namespace

void MoveSpiralOutOfTheWay::OnTriggerEnter(engine::Collider& other)
{
    const engine::Rigidbody* body = other.GetAttachedRigidbody();
    if (!body || body->IsKinematic())
        return;
    engine::GameObject& roll = body->GetGameObject();
    // A roll that already has a ConstantAcceleration from elsewhere is also left as it is.
    if (!roll.GetComponent<run::SpiralScrit>() || roll.GetComponent<run::ConstantAcceleration>())
        return;
    roll.AddComponent<run::ConstantAcceleration>()->Acceleration = kPull;
}

} // namespace course
