/*
 * Builds a Bullet sphere from the radius and the object's scale, and reports each radius change
 * through ShapeChanged.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/FieldCodecs.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine
{

ENGINE_REGISTER_TYPE(SphereCollider, "engine.SphereCollider")
{
    SphereCollider::DescribeFields(type);
}

void SphereCollider::DescribeFields(TypeBuilder<SphereCollider>& type)
{
    type.Field("radius", &SphereCollider::m_Radius);
}

void SphereCollider::SetRadius(float radius)
{
    m_Radius = radius;
    ShapeChanged(false);
}

void SphereCollider::BuildShape(ColliderShape& out, const Vector3& scale, bool) const
{
    // A sphere keeps one radius, so the largest axis decides: radius 0.5 under scale (1, -3, 2)
    // gives 1.5.
    const float largest = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    out.shape = std::make_unique<btSphereShape>(std::abs(m_Radius) * largest);
}

} // namespace engine
