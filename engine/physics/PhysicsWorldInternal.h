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

template <typename T, typename... Args>
void PhysicsWorld::NowOrAfterDispatch(T& component, AfterDispatch when,
                                      void (PhysicsWorld::*now)(T&, Args...), Args... args)
{
    const bool deferred = Defer(
        [handle = Handle<T>(&component), this, when, now, args...]
        {
            T* target = handle.Get();
            if (!target)
                return;
            if (when == AfterDispatch::IfAlive ||
                target->IsActiveAndEnabled() == (when == AfterDispatch::IfOn))
                (this->*now)(*target, args...);
        });
    if (!deferred)
        (this->*now)(component, args...);
}

} // namespace engine
