#pragma once

// Conversions between our math types and Bullet's. Both use the same numbers for the same coordinates (our
// left-handed frame is taken as is; rotations keep their components), so these are plain copies.

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <btBulletDynamicsCommon.h>

namespace engine
{

inline btVector3 ToBullet(const Vector3& v)
{
    return {v.x, v.y, v.z};
}
inline Vector3 FromBullet(const btVector3& v)
{
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion ToBullet(const Quaternion& q)
{
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBullet(const btQuaternion& q)
{
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
            static_cast<float>(q.w())};
}
inline btTransform ToBullet(const Vector3& position, const Quaternion& rotation)
{
    return btTransform(ToBullet(rotation), ToBullet(position));
}

} // namespace engine
