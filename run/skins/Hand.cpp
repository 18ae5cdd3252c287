/*
 * Poses the hand that holds the chisel and lets it go. Awake fills the skin table and finds the
 * animator and ragdoll that the other two methods use; each of those skips whichever part is
 * absent.
 */
#include "run/skins/Hand.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "run/skins/RagdollController.h"

namespace run
{

ENGINE_REGISTER_TYPE(Hand, "run.Hand") {}

void Hand::Awake()
{
    m_ChiselHandSkinMatch = {{285, "Standard"}, {287, "Standard"}, {535, "Standard"},
                             {630, "Flat"},     {631, "Pirate"},   {632, "Celt"},
                             {633, "Cutter"},   {634, "Saw"},      {635, "Dragon"}};
    m_Ragdoll = GetComponentInChildren<RagdollController>(true);
    m_Animator = GetComponentInChildren<engine::Animator>(true);
}

void Hand::SetHandAnimation(int chiselSkinId)
{
    // Uses find because operator[] would insert an empty state name for an unknown id.
    const auto state = m_ChiselHandSkinMatch.find(chiselSkinId);
    engine::Animator* animator = m_Animator.Get();
    if (state == m_ChiselHandSkinMatch.end() || !animator)
        return;
    animator->Play(state->second);
}

void Hand::RagdollHand()
{
    GetTransform().SetParent(nullptr, true);
    // Switched off before the bones turn dynamic, as a running animator would go on posing them
    // against the physics.
    if (engine::Animator* animator = m_Animator.Get())
        animator->SetEnabled(false);
    // Works out at 4.5 up and 15 forward, applied to each body.
    if (RagdollController* ragdoll = m_Ragdoll.Get())
        ragdoll->SetDollToPhysics((engine::Vector3::Up() * kThrowUp + engine::Vector3::Forward()) *
                                      kThrowStrength,
                                  engine::ForceMode::Impulse);
}

} // namespace run
