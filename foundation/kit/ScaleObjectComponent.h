#pragma once

#include "engine/math/Vector3.h"
#include "foundation/kit/TimedAnimationComponent.h"

namespace foundation
{

// Eases the object's local scale towards NewScale, reading the current scale at each step. Stops within 0.01.
class ScaleObjectComponent : public TimedAnimationComponent
{
    ENGINE_TYPE(ScaleObjectComponent, engine::Component)
public:
    engine::Vector3 NewScale = engine::Vector3::One();
    engine::Vector3 velocity; // spring state, per second

protected:
    bool StepTowardsTarget(float deltaTime) override;
    void WriteTarget() override;
};

} // namespace foundation
