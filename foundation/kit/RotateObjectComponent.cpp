/*
 * Supplies the angle steps of the timed loop in the base class. Awake makes the current angles the
 * default target, so nothing turns until Orientation is set. After the first active step the
 * springs run on the component's own angles, and the transform is only written.
 */
#include "foundation/kit/RotateObjectComponent.h"

#include "engine/core/Transform.h"
#include "engine/math/MathFunctions.h"
#include "engine/math/Smoothing.h"

namespace foundation
{

ENGINE_REGISTER_TYPE(RotateObjectComponent, "foundation.RotateObjectComponent") {}

namespace
{

// Aims at the angle plus the shortest difference: from 350 to a target of 10 the spring heads for
// 370.
float StepAngle(float angle, float target, float& velocity, float smoothTime, float deltaTime)
{
    return engine::SmoothDamp(angle, angle + engine::DeltaAngle(angle, target), velocity, smoothTime,
                              deltaTime);
}

} // namespace

void RotateObjectComponent::Awake()
{
    Orientation = GetTransform().GetLocalEulerAngles();
}

void RotateObjectComponent::OnFirstActiveStep()
{
    const engine::Vector3 angles = GetTransform().GetLocalEulerAngles();
    AngleX = angles.x;
    AngleY = angles.y;
    AngleZ = angles.z;
}

bool RotateObjectComponent::StepTowardsTarget(float deltaTime)
{
    AngleX = StepAngle(AngleX, Orientation.x, velocityX, SmoothTime, deltaTime);
    AngleY = StepAngle(AngleY, Orientation.y, velocityY, SmoothTime, deltaTime);
    AngleZ = StepAngle(AngleZ, Orientation.z, velocityZ, SmoothTime, deltaTime);
    GetTransform().SetLocalEulerAngles({AngleX, AngleY, AngleZ});
    // Differences are taken again because the stepped angles are not wrapped: 370 against 10
    // leaves 0.
    const engine::Vector3 left{engine::DeltaAngle(AngleX, Orientation.x),
                               engine::DeltaAngle(AngleY, Orientation.y),
                               engine::DeltaAngle(AngleZ, Orientation.z)};
    return left.Magnitude() <= 0.01f;
}

void RotateObjectComponent::WriteTarget()
{
    GetTransform().SetLocalEulerAngles(Orientation);
}

} // namespace foundation
