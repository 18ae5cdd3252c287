/*
 * Turns an edge-length size into a Bullet box, rebuilt through ShapeChanged whenever the size is
 * set on an active, enabled collider.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/FieldCodecs.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine
{

ENGINE_REGISTER_TYPE(BoxCollider, "engine.BoxCollider")
{
    BoxCollider::DescribeFields(type);
}

void BoxCollider::DescribeFields(TypeBuilder<BoxCollider>& type)
{
    type.Field("size", &BoxCollider::m_Size);
}

void BoxCollider::SetSize(const Vector3& size)
{
    m_Size = size;
    ShapeChanged(false);
}

void BoxCollider::BuildShape(ColliderShape& out, const Vector3& scale, bool) const
{
    // Bullet wants half extents: size (2, 1, 4) at scale (1, -3, 1) gives (1, -1.5, 2), and abs
    // undoes the mirroring.
    const Vector3 half = Vector3::Scale(m_Size, scale) * 0.5f;
    out.shape =
        std::make_unique<btBoxShape>(ToBullet({std::abs(half.x), std::abs(half.y), std::abs(half.z)}));
}

} // namespace engine
