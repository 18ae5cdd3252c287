#pragma once

#include "engine/math/Vector3.h"
#include "foundation/kit/TimedAnimationComponent.h"

namespace foundation
{

// Eases the object's local position towards Destination (parent space); follows outside changes, since the
// current position is read at each step. Stops within 0.01 of it. A UI rectangle moves through its anchored
// position, so that the layout keeps the move.
class MoveObjectComponent : public TimedAnimationComponent
{
    ENGINE_TYPE(MoveObjectComponent, engine::Component)
public:
    engine::Vector3 Destination; // set to the current local position when added
    engine::Vector3 velocity;    // spring state, units per second

    void Awake() override;

protected:
    bool StepTowardsTarget(float deltaTime) override;
    void WriteTarget() override;
};

} // namespace foundation
