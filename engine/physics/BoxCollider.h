#pragma once

#include "engine/physics/Collider.h"

namespace engine
{

// A box of `size` (local units, full edge lengths) around the centre.
class BoxCollider final : public Collider
{
    ENGINE_TYPE(BoxCollider, Collider)
public:
    Vector3 GetSize() const { return m_Size; }
    void SetSize(const Vector3& size);

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<BoxCollider>& type);

protected:
    void BuildShape(ColliderShape& out, const Vector3& scale, bool convexOnly) const override;

private:
    Vector3 m_Size = Vector3::One();
};

} // namespace engine
