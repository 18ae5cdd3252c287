#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CollisionListener.h"

namespace run
{

// On each contact start, removes a fraction of every component of the other body's velocity (1 removes it
// all, 0 keeps it), logging the velocity before and after at information level. A contact with a static
// collider (no body on the other side) changes nothing.
class StopCollisionVelocity : public engine::Component, public engine::CollisionListener
{
    ENGINE_TYPE(StopCollisionVelocity, engine::Component)
public:
    engine::Vector3 StopFactors; // fraction removed per axis, world space

    void OnCollisionEnter(const engine::Collision& collision) override;
};

} // namespace run
