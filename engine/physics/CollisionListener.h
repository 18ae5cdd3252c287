#pragma once

#include "engine/core/TypeInfo.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine
{

// Implemented by components that react to contacts. After each physics step, for every pair of colliders that
// started touching in that step, each enabled listener on the collider's object, and on its body's object
// when that differs, gets one call. Inside the call a velocity or pose set on a body applies at once;
// destroying an object, and adding, removing, enabling or disabling bodies and colliders take effect after
// the dispatch. Components list it with `type.Implements<CollisionListener>()`.
class CollisionListener
{
    ENGINE_INTERFACE(CollisionListener)
public:
    virtual ~CollisionListener() = default;
    // Neither side a trigger, at least one side a dynamic body.
    virtual void OnCollisionEnter(const Collision&) {}
    // One side a trigger, at least one side with a body. `other` is the collider on the far side of the pair.
    virtual void OnTriggerEnter(Collider&) {}
};

} // namespace engine
