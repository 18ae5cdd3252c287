#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine
{

// A capsule along `direction`: `height` is the full length including both caps (at least 2 × radius).
class CapsuleCollider final : public Collider
{
    ENGINE_TYPE(CapsuleCollider, Collider)
public:
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    CapsuleDirection GetDirection() const { return m_Direction; }
    void SetDirection(CapsuleDirection direction);

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<CapsuleCollider>& type);

protected:
    void BuildShape(ColliderShape& out, const Vector3& scale, bool convexOnly) const override;

private:
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    CapsuleDirection m_Direction = CapsuleDirection::Y;
};

} // namespace engine
