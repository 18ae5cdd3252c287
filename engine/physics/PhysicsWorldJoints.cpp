// Joints: kept in a list while enabled, their constraints built before the step once both bodies take part,
// and dropped with either body.

#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace engine
{

void PhysicsWorld::AddJoint(CharacterJoint& joint)
{
    NowOrAfterDispatch(joint, AfterDispatch::IfOn, &PhysicsWorld::AddJointNow);
}

void PhysicsWorld::AddJointNow(CharacterJoint& joint)
{
    if (std::find(m_Joints.begin(), m_Joints.end(), &joint) == m_Joints.end())
        m_Joints.push_back(&joint);
}

void PhysicsWorld::DropJoint(CharacterJoint& joint)
{
    DestroyJointConstraint(joint);
    m_Joints.erase(std::remove(m_Joints.begin(), m_Joints.end(), &joint), m_Joints.end());
}

void PhysicsWorld::RebuildJoint(CharacterJoint& joint)
{
    // The constraint is built again before the next step.
    NowOrAfterDispatch(joint, AfterDispatch::IfAlive, &PhysicsWorld::DestroyJointConstraint);
}

void PhysicsWorld::DestroyJointConstraint(CharacterJoint& joint)
{
    if (!joint.m_State)
        return;
    if (joint.m_State->constraint)
        m_World->removeConstraint(joint.m_State->constraint.get());
    joint.m_State.reset();
}

void PhysicsWorld::DestroyJointsOf(const Rigidbody& body)
{
    for (CharacterJoint* joint : m_Joints)
        if (joint->m_State && (joint->m_State->bodyA == &body || joint->m_State->bodyB == &body))
            DestroyJointConstraint(*joint);
}

void PhysicsWorld::BuildPendingJoints()
{
    for (CharacterJoint* joint : m_Joints)
        if (!joint->m_State)
            BuildJoint(*joint);
}

void PhysicsWorld::BuildJoint(CharacterJoint& joint)
{
    Rigidbody* bodyA = joint.GetComponent<Rigidbody>();
    if (!bodyA || !bodyA->m_State)
        return;
    Rigidbody* bodyB = joint.GetConnectedBody();
    if (bodyB && !bodyB->m_State)
        return;
    if (bodyB == bodyA)
        return;
    // The joint frame: x along the twist axis, y along the swing axis, turned about x to the middle of the
    // twist range so that Bullet's symmetric twist span covers [low, high].
    const Vector3 twist = joint.GetAxis().Normalized();
    const Vector3 third = Vector3::Cross(twist, joint.GetSwingAxis()).Normalized();
    const Vector3 swing = Vector3::Cross(third, twist);
    btMatrix3x3 basis(twist.x, swing.x, third.x, twist.y, swing.y, third.y, twist.z, swing.z, third.z);
    const float middle = (joint.GetLowTwistLimit() + joint.GetHighTwistLimit()) * 0.5f;
    const btScalar kRadians = SIMD_PI / 180;
    basis *= btMatrix3x3(btQuaternion(btVector3(1, 0, 0), middle * kRadians));
    const Vector3 scale = joint.GetTransform().GetLossyScale();
    const btTransform frameA(basis, ToBullet(Vector3::Scale(joint.GetAnchor(), scale)));
    btRigidBody& rigidA = *bodyA->m_State->body;
    btRigidBody& rigidB = bodyB ? *bodyB->m_State->body : btTypedConstraint::getFixedBody();
    const btTransform frameB = rigidB.getWorldTransform().inverse() * rigidA.getWorldTransform() * frameA;
    joint.m_State = std::make_unique<JointState>();
    joint.m_State->bodyA = bodyA;
    joint.m_State->bodyB = bodyB;
    joint.m_State->constraint = std::make_unique<btConeTwistConstraint>(rigidA, rigidB, frameA, frameB);
    const float twistSpan = std::max(0.0f, (joint.GetHighTwistLimit() - joint.GetLowTwistLimit()) * 0.5f);
    // Bullet's first swing span turns about the frame's z axis, the second about its y axis.
    joint.m_State->constraint->setLimit(joint.GetSwing2Limit() * kRadians, joint.GetSwing1Limit() * kRadians,
                                        twistSpan * kRadians);
    m_World->addConstraint(joint.m_State->constraint.get(), true);
}

} // namespace engine
