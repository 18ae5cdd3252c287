/*
 * Starts one particle system on request, found at Awake so that Play needs no search of its own.
 */
#include "run/fx/Fx.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace run
{

ENGINE_REGISTER_TYPE(Fx, "run.Fx")
{
    type.Field("m_ParticleSystem", &Fx::m_ParticleSystem);
}

void Fx::Awake()
{
    if (!m_ParticleSystem)
        m_ParticleSystem = GetComponentInChildren<engine::ParticleSystem>(true);
}

Fx* Fx::Play()
{
    if (engine::ParticleSystem* particles = m_ParticleSystem.Get())
        particles->Play();
    else
        engine::Log::Error("Fx::Play: \"{}\" has no particle system", GetGameObject().GetName());
    // Returned even when no particles were found, so a chained call does not meet nullptr.
    return this;
}

} // namespace run
