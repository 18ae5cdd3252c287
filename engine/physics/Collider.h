#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicMaterial.h"

#include <memory>

namespace engine
{

class Rigidbody;
struct ColliderShape;
struct ColliderState;

// Base of the collider components. A collider belongs to the nearest body on its object or its ancestors
// (found when it is enabled, or when such a body is enabled or disabled); without one it is static. Moving a
// static collider's transform (or a trigger's) is picked up before the next step. Colliders take part while
// enabled on an active object.
class Collider : public Component
{
    ENGINE_TYPE(Collider, Component)
public:
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return m_IsTrigger; }
    // A trigger reports overlaps and pushes nothing. Switching forgets the collider's pairs, so an overlap
    // that remains enters again at the next step. May be called from a contact callback (applies after it).
    void SetTrigger(bool trigger);

    // Offset of the shape from the object's origin, in local units (unused by mesh colliders).
    Vector3 GetCenter() const { return m_Center; }
    void SetCenter(const Vector3& center);

    // The body this collider moves with; nullptr for a static collider or while disabled.
    Rigidbody* GetAttachedRigidbody() const;

    // nullptr: the default material (friction 0.6, no bounce).
    const std::shared_ptr<PhysicMaterial>& GetMaterial() const { return m_Material; }
    void SetMaterial(std::shared_ptr<PhysicMaterial> material);
    const PhysicMaterial& EffectiveMaterial() const;

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<Collider>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy(DestroyReason reason) override;

    // Called by the shape classes when their parameters change: rebuilds the shape. A new mesh forgets pairs.
    void ShapeChanged(bool forgetPairs);
    // Builds the collision shape at `scale` (the object's lossy scale). `convexOnly` when the collider is
    // part of a dynamic body, which cannot carry concave shapes. Leaves `out.shape` null for an empty shape.
    virtual void BuildShape(ColliderShape& out, const Vector3& scale, bool convexOnly) const = 0;

private:
    friend class PhysicsWorld;

    bool m_IsTrigger = false;
    Vector3 m_Center;
    std::shared_ptr<PhysicMaterial> m_Material;
    std::unique_ptr<ColliderState> m_State; // the Bullet side; null while not taking part
};

} // namespace engine
