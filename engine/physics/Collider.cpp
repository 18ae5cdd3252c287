/*
 * Ties a collider's lifecycle to PhysicsWorld, whose Bullet-side record for it is m_State.
 * Enabling adds the collider, disabling removes it, and shape edits rebuild it through
 * ShapeChanged. The same m_State tells the destruction paths whether there is still something to
 * detach.
 */
#include "engine/physics/Collider.h"

#include "engine/core/FieldCodecs.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine
{

ENGINE_REGISTER_TYPE(Collider, "engine.Collider")
{
    Collider::DescribeFields(type);
}

void Collider::DescribeFields(TypeBuilder<Collider>& type)
{
    type.Field("isTrigger", &Collider::m_IsTrigger);
    type.Field("center", &Collider::m_Center);
    type.Field("material", &Collider::m_Material);
}

Collider::Collider() = default;

Collider::~Collider()
{
    // OnDisable has normally detached the collider already.
    if (PhysicsWorld* world = PhysicsWorld::Existing(); world && m_State)
        world->DropCollider(*this);
}

void Collider::SetTrigger(bool trigger)
{
    // Without this, setting the same value again would forget the pairs and make lasting overlaps
    // enter again.
    if (trigger == m_IsTrigger)
        return;
    m_IsTrigger = trigger;
    ShapeChanged(true);
}

void Collider::SetCenter(const Vector3& center)
{
    m_Center = center;
    ShapeChanged(false);
}

Rigidbody* Collider::GetAttachedRigidbody() const
{
    return m_State ? m_State->body : nullptr;
}

void Collider::SetMaterial(std::shared_ptr<PhysicMaterial> material)
{
    m_Material = std::move(material);
}

const PhysicMaterial& Collider::EffectiveMaterial() const
{
    // One default shared by all colliders without a material, so that reference stays valid;
    // otherwise the result lives only as long as the material.
    static const PhysicMaterial kDefault;
    return m_Material ? *m_Material : kDefault;
}

void Collider::OnEnable()
{
    Physics::Install();
    PhysicsWorld::Get().AddCollider(*this);
}

void Collider::OnDisable()
{
    PhysicsWorld::Get().RemoveCollider(*this);
}

void Collider::OnDestroy(DestroyReason)
{
    // OnDisable may have removed the collider already; a null state skips a second removal.
    if (m_State)
        PhysicsWorld::Get().RemoveCollider(*this);
}

void Collider::ShapeChanged(bool forgetPairs)
{
    if (IsActiveAndEnabled())
        PhysicsWorld::Get().RebuildCollider(*this, forgetPairs);
}

} // namespace engine
