#pragma once

#include "engine/physics/CollisionListener.h"
#include "run/breaking/Breaker.h"

namespace course
{

// The breaker on a pendulum's weight: what enters its trigger is broken when the weight wins the break rule
// (a roll gives way to a breaker that carries a Pendulum).
class PendulumBreaker : public run::Breaker, public engine::CollisionListener
{
    ENGINE_TYPE(PendulumBreaker, run::Breaker)
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace course
