#pragma once

#include "engine/core/Handle.h"
#include "engine/render/ParticleSystem.h"
#include "run/fx/PooledEffect.h"

namespace run
{

// A pooled particle effect (the coin-collect and wreck-collect sparkles): plays its particles when enabled
// and goes back to its pool m_HideDelay seconds later. Disabling clears the particles: an inactive system
// does not age them, so a copy handed out again would otherwise show the old sparkles at its new place.
class PooledParticleEffect : public PooledEffect
{
    ENGINE_TYPE(PooledParticleEffect, PooledEffect)
public:
    // The effect's particles: the first particle system on the object or below it, found at creation (data
    // may set it). Empty: the effect shows nothing but still returns to its pool.
    engine::Handle<engine::ParticleSystem> m_ParticleSystem;
    float m_HideDelay = 4.0f; // seconds of game time from enable to the return to the pool

protected:
    float HideDelay() const override { return m_HideDelay; }
    void Awake() override;
    void OnShown() override;
    void OnHidden() override;
};

} // namespace run
