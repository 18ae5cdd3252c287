/*
 * Holds a character's bones still for animation, then releases them to physics. Awake collects the
 * joints and bodies and parks the bodies; SetDollToPhysics goes through the same lists later,
 * skipping those whose handle has become empty.
 */
#include "run/skins/RagdollController.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"

namespace run
{

ENGINE_REGISTER_TYPE(RagdollController, "run.RagdollController") {}

void RagdollController::Awake()
{
    for (engine::CharacterJoint* joint :
         GetGameObject().GetComponentsInChildren<engine::CharacterJoint>(true))
        m_Joints.emplace_back(joint);
    for (engine::Rigidbody* body : GetGameObject().GetComponentsInChildren<engine::Rigidbody>(true))
    {
        m_Rigidbodies.emplace_back(body);
        body->SetKinematic(true);
        body->SetUseGravity(false);
        body->SetVelocity(engine::Vector3::Zero());
        body->Sleep();
    }
}

void RagdollController::SetDollToPhysics(const engine::Vector3& initVelocity, engine::ForceMode forceMode)
{
    // The joints are handled while the bodies are still kinematic, before any of them can move.
    for (const engine::Handle<engine::CharacterJoint>& handle : m_Joints)
        if (engine::CharacterJoint* joint = handle.Get())
            joint->SetAnchor(joint->GetAnchor());
    for (const engine::Handle<engine::Rigidbody>& handle : m_Rigidbodies)
    {
        engine::Rigidbody* body = handle.Get();
        if (!body)
            continue;
        // Comes before the force, since a kinematic body does not respond to forces. The
        // velocities are cleared so that the throw starts from rest.
        body->SetKinematic(false);
        body->SetVelocity(engine::Vector3::Zero());
        body->SetAngularVelocity(engine::Vector3::Zero());
        body->WakeUp();
        body->SetUseGravity(true);
        // With an impulse the speed gained is divided by the mass: 15 on a mass of 3 gives 5.
        body->AddForce(initVelocity, forceMode);
    }
}

} // namespace run
