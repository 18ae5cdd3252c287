/*
 * Keeps a body's settings in plain fields and, while m_State exists, works on the Bullet body held
 * there. Enabling and disabling hand the component to PhysicsWorld and take it back. Getters
 * prefer the Bullet body and fall back to the fields or the transform; setters store the value
 * where there is a field for it, and several also pass it on to Bullet. Forces and torques need a
 * simulated body and are dropped otherwise. The interpolated pose blends the previous step's pose
 * with the current one.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

namespace engine
{

ENGINE_REGISTER_TYPE(Rigidbody, "engine.Rigidbody")
{
    Rigidbody::DescribeFields(type);
}

// Only settings are described; the velocities and the Bullet state are left out.
void Rigidbody::DescribeFields(TypeBuilder<Rigidbody>& type)
{
    type.Field("mass", &Rigidbody::m_Mass);
    type.Field("drag", &Rigidbody::m_Drag);
    type.Field("angularDrag", &Rigidbody::m_AngularDrag);
    type.Field("maxAngularVelocity", &Rigidbody::m_MaxAngularVelocity);
    type.Field("useGravity", &Rigidbody::m_UseGravity);
    type.Field("isKinematic", &Rigidbody::m_IsKinematic);
    type.Field("interpolation", &Rigidbody::m_Interpolation);
}

namespace
{

// Bullet treats a mass of zero as static, so SetMass keeps masses above it.
constexpr float kSmallestMass = 1e-7f;

btRigidBody* RigidOf(const std::unique_ptr<BodyState>& state)
{
    return state ? state->body.get() : nullptr;
}

} // namespace

Rigidbody::Rigidbody() = default;

// Uses Existing() and tests the result, so a body destroyed when there is no world simply skips
// the removal.
Rigidbody::~Rigidbody()
{
    // OnDisable has normally taken the body out already.
    if (PhysicsWorld* world = PhysicsWorld::Existing(); world && m_State)
        world->DropBody(*this);
}

bool Rigidbody::IsSimulated() const
{
    return m_State && !m_IsKinematic;
}

void Rigidbody::OnEnable()
{
    Physics::Install();
    PhysicsWorld::Get().AddBody(*this);
}

void Rigidbody::OnDisable()
{
    PhysicsWorld::Get().RemoveBody(*this);
}

// Does nothing when the state is already gone, as after a removal in OnDisable.
void Rigidbody::OnDestroy(DestroyReason)
{
    if (m_State)
        PhysicsWorld::Get().RemoveBody(*this);
}

// Rescales the present inertia instead of computing it from the shape. With an inverse inertia of
// 0.5 and a mass going from 2 to 6, the inertia goes from 2 to 6. A kinematic body only records
// the mass.
void Rigidbody::SetMass(float mass)
{
    m_Mass = std::max(mass, kSmallestMass);
    if (m_State && !m_IsKinematic)
    {
        btRigidBody& rigid = *m_State->body;
        const btVector3 inverse = rigid.getInvInertiaDiagLocal();
        // Bullet stores inverses. An inverse mass of zero would divide by zero, so the new mass
        // stands in and the ratio becomes 1.
        const btScalar oldMass = rigid.getInvMass() > 0 ? 1 / rigid.getInvMass() : m_Mass;
        // Inertia scales with mass for the same shape.
        btVector3 inertia(0, 0, 0);
        // An inverse of zero means the axis cannot turn; passing zero inertia keeps it that way.
        for (int i = 0; i < 3; ++i)
            inertia[i] = inverse[i] > 0 ? (1 / inverse[i]) * (m_Mass / oldMass) : 0;
        rigid.setMassProps(m_Mass, inertia);
        // setMassProps changes only the local inertia. The world tensor is cached and would keep
        // the old mass for torques applied before the next update.
        rigid.updateInertiaTensor();
    }
}

Vector3 Rigidbody::GetVelocity() const
{
    if (btRigidBody* rigid = RigidOf(m_State))
        return FromBullet(rigid->getLinearVelocity());
    return m_Velocity;
}

// The field is stored in all cases, but a kinematic body's Bullet velocity is left alone, so
// GetVelocity goes on returning Bullet's value for it.
void Rigidbody::SetVelocity(const Vector3& velocity)
{
    m_Velocity = velocity;
    if (btRigidBody* rigid = RigidOf(m_State); rigid && !m_IsKinematic)
    {
        rigid->setLinearVelocity(ToBullet(velocity));
        // Setting a velocity does not wake a Bullet body, and a sleeping one would stay put.
        rigid->activate(true);
    }
}

Vector3 Rigidbody::GetAngularVelocity() const
{
    if (btRigidBody* rigid = RigidOf(m_State))
        return FromBullet(rigid->getAngularVelocity());
    return m_AngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& radiansPerSecond)
{
    // Limits the length and keeps the axis: with a limit of 7, (0, 10, 0) becomes (0, 7, 0).
    m_AngularVelocity = Vector3::ClampMagnitude(radiansPerSecond, m_MaxAngularVelocity);
    if (btRigidBody* rigid = RigidOf(m_State); rigid && !m_IsKinematic)
    {
        rigid->setAngularVelocity(ToBullet(m_AngularVelocity));
        rigid->activate(true);
    }
}

// Adds the spin's share, angular velocity cross arm, to the linear velocity. Bullet wants the arm
// from the centre of mass; without a Bullet body the transform's position serves as the centre.
Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const
{
    if (btRigidBody* rigid = RigidOf(m_State))
        return FromBullet(
            rigid->getVelocityInLocalPoint(ToBullet(worldPoint) - rigid->getCenterOfMassPosition()));
    return m_Velocity + Vector3::Cross(m_AngularVelocity, worldPoint - GetTransform().GetPosition());
}

void Rigidbody::SetDrag(float drag)
{
    // A negative drag would speed the body up, so it is raised to zero. Only the field changes
    // here.
    m_Drag = std::max(drag, 0.0f);
}

void Rigidbody::SetAngularDrag(float angularDrag)
{
    m_AngularDrag = std::max(angularDrag, 0.0f);
}

// The present spin is not cut here; the new limit applies at the next SetAngularVelocity.
void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond)
{
    m_MaxAngularVelocity = std::max(radiansPerSecond, 0.0f);
}

// Returns early when nothing changes, so a sleeping body is not woken for nothing.
void Rigidbody::SetUseGravity(bool useGravity)
{
    if (useGravity == m_UseGravity)
        return;
    m_UseGravity = useGravity;
    if (btRigidBody* rigid = RigidOf(m_State))
    {
        // Both steps are needed: the flag stops the Bullet world from writing its own gravity into
        // the body, and setGravity replaces the value the body already holds.
        rigid->setFlags(useGravity ? rigid->getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                   : rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid->setGravity(useGravity ? ToBullet(Physics::GetGravity()) : btVector3(0, 0, 0));
        rigid->activate(true);
    }
}

void Rigidbody::SetKinematic(bool kinematic)
{
    if (kinematic == m_IsKinematic)
        return;
    // Set before the refresh, so that PhysicsWorld reads the new mode from the body.
    m_IsKinematic = kinematic;
    if (m_State)
        PhysicsWorld::Get().RefreshBody(*this);
}

bool Rigidbody::IsSleeping() const
{
    btRigidBody* rigid = RigidOf(m_State);
    return rigid && !m_IsKinematic && rigid->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp()
{
    if (btRigidBody* rigid = RigidOf(m_State); rigid && !m_IsKinematic)
        rigid->activate(true);
}

// The velocities are cleared first, or the body would take up its old motion again on waking.
void Rigidbody::Sleep()
{
    if (btRigidBody* rigid = RigidOf(m_State); rigid && !m_IsKinematic)
    {
        rigid->setLinearVelocity(btVector3(0, 0, 0));
        rigid->setAngularVelocity(btVector3(0, 0, 0));
        rigid->setActivationState(ISLAND_SLEEPING);
    }
}

Vector3 Rigidbody::GetPosition() const
{
    if (btRigidBody* rigid = RigidOf(m_State))
        return FromBullet(rigid->getWorldTransform().getOrigin());
    return GetTransform().GetPosition();
}

// With a Bullet body only its pose is written here, not the transform.
void Rigidbody::SetPosition(const Vector3& position)
{
    btRigidBody* rigid = RigidOf(m_State);
    if (!rigid)
    {
        GetTransform().SetPosition(position);
        return;
    }
    btTransform pose = rigid->getWorldTransform();
    pose.setOrigin(ToBullet(position));
    rigid->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the distance between its interpolation pose
    // and its new pose: a move of 0.1 in a step of 0.02 gives 5. The old pose must therefore stay
    // for kinematic bodies, while a dynamic body is moved outright.
    if (!m_IsKinematic)
        rigid->setInterpolationWorldTransform(pose);
    rigid->activate(true);
}

Quaternion Rigidbody::GetRotation() const
{
    if (btRigidBody* rigid = RigidOf(m_State))
        return FromBullet(rigid->getWorldTransform().getRotation());
    return GetTransform().GetRotation();
}

void Rigidbody::SetRotation(const Quaternion& rotation)
{
    btRigidBody* rigid = RigidOf(m_State);
    if (!rigid)
    {
        GetTransform().SetRotation(rotation);
        return;
    }
    btTransform pose = rigid->getWorldTransform();
    pose.setRotation(ToBullet(rotation.Normalized()));
    rigid->setWorldTransform(pose);
    if (!m_IsKinematic)
        rigid->setInterpolationWorldTransform(pose);
    // The world inertia tensor depends on the orientation, and AddTorque may read it before the
    // next step.
    rigid->updateInertiaTensor();
    rigid->activate(true);
}

namespace
{

// How far game time has run past the last physics step, in steps (0..1).
float StepFraction()
{
    // Yields 1, the current pose, inside a fixed step and when there is no step length to divide
    // by. Otherwise, with a step of 0.02, fixed time 1.01 and game time 1.015, the result is 0.25.
    if (Time::InFixedStep() || Time::FixedDeltaTime() <= 0)
        return 1.0f;
    const double fraction = (Time::GameTime() - Time::FixedTime()) / Time::FixedDeltaTime();
    return static_cast<float>(std::clamp(fraction, 0.0, 1.0));
}

} // namespace

// Runs up to one step behind the simulation: a body that went from 0 to 1 in the last step is
// shown at 0.25 when the fraction is 0.25.
Vector3 Rigidbody::InterpolatedPosition() const
{
    if (!m_State || m_Interpolation == RigidbodyInterpolation::None)
        return GetPosition();
    return Vector3::Lerp(FromBullet(m_State->previousPose.getOrigin()), GetPosition(), StepFraction());
}

Quaternion Rigidbody::InterpolatedRotation() const
{
    if (!m_State || m_Interpolation == RigidbodyInterpolation::None)
        return GetRotation();
    return Quaternion::Slerp(FromBullet(m_State->previousPose.getRotation()), GetRotation(), StepFraction());
}

Vector3 Rigidbody::GetWorldCenterOfMass() const
{
    if (btRigidBody* rigid = RigidOf(m_State))
        return FromBullet(rigid->getCenterOfMassPosition());
    return GetTransform().GetPosition();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode)
{
    if (!IsSimulated())
        return;
    btRigidBody& rigid = *m_State->body;
    const btVector3 f = ToBullet(force);
    switch (mode)
    {
    case ForceMode::Force:
        rigid.applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        rigid.applyCentralForce(f * m_Mass);
        break;
    case ForceMode::Impulse:
        rigid.applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        rigid.setLinearVelocity(rigid.getLinearVelocity() + f);
        break;
    }
    rigid.activate(true);
}

// The force is given in the body's own axes; only rotation is applied, so scale does not change
// its strength.
void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode)
{
    AddForce(GetRotation() * force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode)
{
    if (!IsSimulated())
        return;
    btRigidBody& rigid = *m_State->body;
    const btVector3 t = ToBullet(torque);
    // Torques in the mass-free modes are angular accelerations or velocity changes: they go through the
    // inertia tensor in world space.
    const btMatrix3x3& inverseInertia = rigid.getInvInertiaTensorWorld();
    switch (mode)
    {
    case ForceMode::Force:
        rigid.applyTorque(t);
        break;
    case ForceMode::Acceleration:
        // Inverting the inverse tensor gives the inertia. Multiplying by it cancels Bullet's own
        // division, leaving t as the angular acceleration.
        rigid.applyTorque(inverseInertia.inverse() * t);
        break;
    case ForceMode::Impulse:
        rigid.applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        rigid.setAngularVelocity(rigid.getAngularVelocity() + t);
        break;
    }
    rigid.activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode)
{
    AddTorque(GetRotation() * torque, mode);
}

// A force off the centre of mass also turns the body, so the arm is measured from there and not
// from the transform's position.
void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPosition, ForceMode mode)
{
    if (!IsSimulated())
        return;
    btRigidBody& rigid = *m_State->body;
    const btVector3 arm = ToBullet(worldPosition) - rigid.getCenterOfMassPosition();
    const btVector3 f = ToBullet(force);
    switch (mode)
    {
    case ForceMode::Force:
        rigid.applyForce(f, arm);
        break;
    case ForceMode::Acceleration:
        rigid.applyForce(f * m_Mass, arm);
        break;
    case ForceMode::Impulse:
        rigid.applyImpulse(f, arm);
        break;
    case ForceMode::VelocityChange:
        // Multiplying by the mass makes the centre gain exactly f: with mass 2 and f of length 3,
        // the impulse is 6 and the speed gained is 3. The spin gained still depends on the
        // inertia.
        rigid.applyImpulse(f * m_Mass, arm);
        break;
    }
    rigid.activate(true);
}

} // namespace engine
