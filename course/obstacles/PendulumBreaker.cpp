/*
 * Turns a trigger contact into a break attempt: a breakable on the entering collider's own object
 * goes to the inherited TryBreak, which decides the outcome; other objects are ignored.
 */
#include "course/obstacles/PendulumBreaker.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Collider.h"
#include "run/breaking/IBreakable.h"

namespace course
{

ENGINE_REGISTER_TYPE(PendulumBreaker, "course.PendulumBreaker")
{
    type.Implements<engine::CollisionListener>();
}

void PendulumBreaker::OnTriggerEnter(engine::Collider& other)
{
    if (run::IBreakable* breakable = other.GetGameObject().GetComponent<run::IBreakable>())
        TryBreak(*breakable);
}

} // namespace course
