#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"

#include <vector>

namespace engine
{
class CharacterJoint;
class Rigidbody;
} // namespace engine

namespace run
{

// The bones of a character: animated (every body kinematic, asleep, without gravity) until SetDollToPhysics
// hands them over to physics.
class RagdollController : public engine::Component
{
    ENGINE_TYPE(RagdollController, engine::Component)
public:
    // The joints and bodies among its children, found at creation.
    std::vector<engine::Handle<engine::CharacterJoint>> m_Joints;
    std::vector<engine::Handle<engine::Rigidbody>> m_Rigidbodies;

    // Every joint re-anchors at the current pose; every body becomes dynamic, at rest, awake, with gravity,
    // and receives `initVelocity` as a force of `forceMode`.
    void SetDollToPhysics(const engine::Vector3& initVelocity, engine::ForceMode forceMode);

protected:
    void Awake() override;
};

} // namespace run
