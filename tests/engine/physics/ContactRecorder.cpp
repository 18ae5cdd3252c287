/*
 * Keeps each enter event in a list, then runs the optional hook inside the same callback, so the
 * hook already finds the event recorded.
 */
#include "tests/engine/physics/ContactRecorder.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine::testing
{

ENGINE_REGISTER_TYPE(ContactRecorder, "tests.physics.ContactRecorder")
{
    type.Implements<CollisionListener>();
}

void ContactRecorder::OnCollisionEnter(const Collision& collision)
{
    collisions.push_back(collision);
    if (onCollision)
        onCollision(collision);
}

void ContactRecorder::OnTriggerEnter(Collider& other)
{
    // The name is copied as text, so it outlives the other object.
    triggers.push_back(other.GetGameObject().GetName());
    if (onTrigger)
        onTrigger(other);
}

} // namespace engine::testing
