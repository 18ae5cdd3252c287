#pragma once

// Helpers shared by the files of PhysicsWorld (PhysicsWorld.cpp, PhysicsWorldBodies.cpp,
// PhysicsWorldJoints.cpp, PhysicsWorldContacts.cpp). Private to engine/physics.

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <memory>

namespace engine
{

// What a Bullet collision object stands for; nullptr for none.
inline const ProxyInfo* InfoOf(const btCollisionObject* object)
{
    return object ? static_cast<const ProxyInfo*>(object->getUserPointer()) : nullptr;
}

// The pose of a collider's shape: its object's pose, moved by the scaled centre.
inline btTransform ShapePose(const Transform& transform, const Vector3& center, const Vector3& scale)
{
    const Quaternion rotation = transform.GetRotation();
    const Vector3 offset = rotation * Vector3::Scale(center, scale);
    return ToBullet(transform.GetPosition() + offset, rotation);
}

// The broadphase filter: a pair is found when PhysicsWorld::ProxiesMayCollide lets it
// (PhysicsWorldContacts.cpp).
std::unique_ptr<btOverlapFilterCallback> MakePairFilter(const PhysicsWorld& world);
// Points Bullet's friction and bounciness of a contact at our materials' combine rules
// (PhysicsWorldContacts.cpp).
void UseMaterialCombineRules();

template <typename T>
void PhysicsWorld::NowOrAfterDispatch(T& component, bool whenOn, void (PhysicsWorld::*now)(T&))
{
    const bool deferred = Defer(
        [handle = Handle<T>(&component), this, whenOn, now]
        {
            if (T* target = handle.Get(); target && target->IsActiveAndEnabled() == whenOn)
                (this->*now)(*target);
        });
    if (!deferred)
        (this->*now)(component);
}

} // namespace engine
