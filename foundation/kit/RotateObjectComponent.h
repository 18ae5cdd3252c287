#pragma once

#include "engine/math/Vector3.h"
#include "foundation/kit/TimedAnimationComponent.h"

namespace foundation
{

// Eases the local Euler angles (degrees) towards Orientation, each axis the shorter way round (350 to 10
// turns by +20). Steps its own copy of the angles, read at the first active step, and writes it each frame.
// Stops when the shortest angular differences, as one vector, are at most 0.01 degrees long.
class RotateObjectComponent : public TimedAnimationComponent
{
    ENGINE_TYPE(RotateObjectComponent, engine::Component)
public:
    engine::Vector3 Orientation; // degrees; set to the current local Euler angles when added
    float AngleX = 0.0f;
    float AngleY = 0.0f;
    float AngleZ = 0.0f;
    float velocityX = 0.0f; // degrees per second
    float velocityY = 0.0f;
    float velocityZ = 0.0f;

    void Awake() override;

protected:
    void OnFirstActiveStep() override;
    bool StepTowardsTarget(float deltaTime) override;
    void WriteTarget() override;
};

} // namespace foundation
