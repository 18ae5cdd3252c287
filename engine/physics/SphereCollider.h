#pragma once

#include "engine/physics/Collider.h"

namespace engine
{

// A sphere of `radius` (local units, scaled by the largest axis of the object's scale).
class SphereCollider final : public Collider
{
    ENGINE_TYPE(SphereCollider, Collider)
public:
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<SphereCollider>& type);

protected:
    void BuildShape(ColliderShape& out, const Vector3& scale, bool convexOnly) const override;

private:
    float m_Radius = 0.5f;
};

} // namespace engine
