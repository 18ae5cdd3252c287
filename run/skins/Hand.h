#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <map>
#include <string>

namespace engine
{
class Animator;
}

namespace run
{

class RagdollController;

// The hand that holds the chisel (cohort "HandCharacter"): its grip follows the skin, and it falls away as a
// ragdoll when the chisel breaks.
class Hand : public engine::Component
{
    ENGINE_TYPE(Hand, engine::Component)
public:
    // Skin id -> the animator state of its grip; built at creation.
    std::map<int, std::string> m_ChiselHandSkinMatch;
    engine::Handle<RagdollController> m_Ragdoll; // among its children; may be empty
    engine::Handle<engine::Animator> m_Animator; // among its children; may be empty

    // The impulse of a thrown hand: (world up x 0.3 + world forward) x 15, up and forward.
    static constexpr float kThrowUp = 0.3f;
    static constexpr float kThrowStrength = 15;

    // Plays the grip of skin `chiselSkinId`; an id outside the table keeps the current pose.
    void SetHandAnimation(int chiselSkinId);
    // Detaches the hand, stops its animation and throws its bones.
    void RagdollHand();

protected:
    void Awake() override;
};

} // namespace run
