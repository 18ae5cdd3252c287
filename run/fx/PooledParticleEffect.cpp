/*
 * Fills the base class's hooks with particle playback, while the base class keeps the timing and
 * the return to the pool.
 */
#include "run/fx/PooledParticleEffect.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"

namespace run
{

ENGINE_REGISTER_TYPE(PooledParticleEffect, "run.PooledParticleEffect")
{
    // A changed m_HideDelay counts from the next enable, since a Hide already pending keeps the
    // time it was given.
    type.Field("m_ParticleSystem", &PooledParticleEffect::m_ParticleSystem)
        .Field("m_HideDelay", &PooledParticleEffect::m_HideDelay);
}

void PooledParticleEffect::Awake()
{
    if (!m_ParticleSystem)
        m_ParticleSystem = GetComponentInChildren<engine::ParticleSystem>(true);
}

void PooledParticleEffect::OnShown()
{
    if (engine::ParticleSystem* particles = m_ParticleSystem.Get())
        particles->Play();
}

void PooledParticleEffect::OnHidden()
{
    if (engine::ParticleSystem* particles = m_ParticleSystem.Get())
        particles->Stop(engine::ParticleStopBehavior::StopEmittingAndClear);
}

} // namespace run
