#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/ParticleSystem.h"

namespace run
{

// A one-off effect object that its user plays once placed: Play() starts its particle system.
class Fx final : public engine::Component
{
    ENGINE_TYPE(Fx, engine::Component)
public:
    // The first particle system on the object or among its children, inactive ones included, found at
    // creation (data may set it); may be empty.
    engine::Handle<engine::ParticleSystem> m_ParticleSystem;

    // Plays the particles (logs when there are none) and returns this component, for chained calls.
    Fx* Play();

protected:
    void Awake() override;
};

} // namespace run
