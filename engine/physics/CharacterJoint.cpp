/*
 * Holds a joint's settings and passes the joint to PhysicsWorld as its component comes and goes.
 * Enabling adds it, disabling or destroying drops it, and each setter stores its values and then
 * goes through Changed. The constraint itself sits in m_State, which is separate from the
 * settings, so they can be edited before anything is built.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/core/FieldCodecs.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine
{

ENGINE_REGISTER_TYPE(CharacterJoint, "engine.CharacterJoint")
{
    CharacterJoint::DescribeFields(type);
}

void CharacterJoint::DescribeFields(TypeBuilder<CharacterJoint>& type)
{
    type.Field("connectedBody", &CharacterJoint::m_ConnectedBody);
    type.Field("anchor", &CharacterJoint::m_Anchor);
    type.Field("axis", &CharacterJoint::m_Axis);
    type.Field("swingAxis", &CharacterJoint::m_SwingAxis);
    type.Field("lowTwistLimit", &CharacterJoint::m_LowTwistLimit);
    type.Field("highTwistLimit", &CharacterJoint::m_HighTwistLimit);
    type.Field("swing1Limit", &CharacterJoint::m_Swing1Limit);
    type.Field("swing2Limit", &CharacterJoint::m_Swing2Limit);
}

// Defined here because the header only declares JointState, and the unique_ptr member needs the
// full type to destroy it.
CharacterJoint::CharacterJoint() = default;

CharacterJoint::~CharacterJoint()
{
    if (PhysicsWorld* world = PhysicsWorld::Existing())
        world->DropJoint(*this);
}

void CharacterJoint::OnEnable()
{
    Physics::Install();
    PhysicsWorld::Get().AddJoint(*this);
}

void CharacterJoint::OnDisable()
{
    if (PhysicsWorld* world = PhysicsWorld::Existing())
        world->DropJoint(*this);
}

bool CharacterJoint::IsBuilt() const
{
    return m_State && m_State->constraint;
}

// On an inactive or disabled joint only the fields change; no rebuild is needed, as OnEnable adds
// the joint with whatever they hold by then.
void CharacterJoint::Changed()
{
    if (IsActiveAndEnabled())
        PhysicsWorld::Get().RebuildJoint(*this);
}

void CharacterJoint::SetConnectedBody(Rigidbody* body)
{
    m_ConnectedBody = body;
    Changed();
}

void CharacterJoint::SetAnchor(const Vector3& anchor)
{
    m_Anchor = anchor;
    Changed();
}

void CharacterJoint::SetAxis(const Vector3& axis)
{
    m_Axis = axis;
    Changed();
}

void CharacterJoint::SetSwingAxis(const Vector3& axis)
{
    m_SwingAxis = axis;
    Changed();
}

void CharacterJoint::SetTwistLimits(float lowDegrees, float highDegrees)
{
    // Both limits are stored before the single Changed call, so no rebuild sees a new low limit
    // with an old high one.
    m_LowTwistLimit = lowDegrees;
    m_HighTwistLimit = highDegrees;
    Changed();
}

void CharacterJoint::SetSwingLimits(float swing1Degrees, float swing2Degrees)
{
    m_Swing1Limit = swing1Degrees;
    m_Swing2Limit = swing2Degrees;
    Changed();
}

} // namespace engine
