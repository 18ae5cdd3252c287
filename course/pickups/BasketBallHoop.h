#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/CollisionListener.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/TextMesh.h"

#include <cstdint>
#include <vector>

namespace course
{

// A basketball hoop on the track: a roll through it starts its celebration and pays CoinsInside coins, once.
// While the wheel's magnet power-up is active and it has not been scored, it pulls the rolls near it.
class BasketBallHoop : public engine::Component, public engine::CollisionListener
{
    ENGINE_TYPE(BasketBallHoop, engine::Component)
public:
    static constexpr float kMagnetRadius = 5;
    static constexpr float kMagnetForce = 50;

    engine::Handle<engine::TextMesh> SignText; // may be empty
    int CoinsInside = 0;
    std::vector<engine::Handle<engine::Animator>> Animators;       // among its children, found at creation
    std::vector<engine::Handle<engine::ParticleSystem>> Particles; // the same
    bool AnimationRuning = false;
    uint32_t spiralLayers = 0; // physics layer mask of the rolls

    void OnTriggerEnter(engine::Collider& other) override;
    void StartAllAnimations();
    void StopAllAnimations();

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    // A celebration pays only the first time, even after StopAllAnimations.
    bool m_Paid = false;

    void Pay();
    void PullRolls();
};

} // namespace course
