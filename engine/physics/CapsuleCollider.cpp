/*
 * Builds a Bullet capsule from radius, full height and axis with the object's scale folded in; the
 * setters store the new value before calling ShapeChanged so that the rebuild reads it.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/FieldCodecs.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine
{

ENGINE_REGISTER_TYPE(CapsuleCollider, "engine.CapsuleCollider")
{
    CapsuleCollider::DescribeFields(type);
}

void CapsuleCollider::DescribeFields(TypeBuilder<CapsuleCollider>& type)
{
    type.Field("radius", &CapsuleCollider::m_Radius);
    type.Field("height", &CapsuleCollider::m_Height);
    type.Field("direction", &CapsuleCollider::m_Direction);
}

void CapsuleCollider::SetRadius(float radius)
{
    m_Radius = radius;
    ShapeChanged(false);
}

void CapsuleCollider::SetHeight(float height)
{
    m_Height = height;
    ShapeChanged(false);
}

void CapsuleCollider::SetDirection(CapsuleDirection direction)
{
    m_Direction = direction;
    ShapeChanged(false);
}

void CapsuleCollider::BuildShape(ColliderShape& out, const Vector3& scale, bool) const
{
    // The enumerator serves as a component index, so X, Y and Z must stay 0, 1 and 2.
    const int axis = static_cast<int>(m_Direction);
    const float along = std::abs(scale[axis]);
    // The caps stay round, so the larger cross scale wins: radius 0.5, height 2 and scale (1, 3,
    // 2) along Y give radius 1 and cylinder 2 * 3 - 2 = 4. A height under two radii gives 0, a
    // sphere.
    const float across = std::max(std::abs(scale[(axis + 1) % 3]), std::abs(scale[(axis + 2) % 3]));
    const float radius = std::abs(m_Radius) * across;
    // Bullet's height is the cylinder between the caps.
    const float cylinder = std::max(0.0f, std::abs(m_Height) * along - 2 * radius);
    switch (m_Direction)
    {
    case CapsuleDirection::X:
        out.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
        return;
    case CapsuleDirection::Y:
        out.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
        return;
    case CapsuleDirection::Z:
        out.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        return;
    }
}

} // namespace engine
