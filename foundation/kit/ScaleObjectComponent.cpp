/*
 * Supplies the scale steps of the timed loop in the base class. Only velocity carries over between
 * steps, so a scale written by other code becomes the start of the next one.
 */
#include "foundation/kit/ScaleObjectComponent.h"

#include "engine/core/Transform.h"
#include "engine/math/Smoothing.h"

namespace foundation
{

ENGINE_REGISTER_TYPE(ScaleObjectComponent, "foundation.ScaleObjectComponent") {}

bool ScaleObjectComponent::StepTowardsTarget(float deltaTime)
{
    engine::Transform& transform = GetTransform();
    const engine::Vector3 scale =
        engine::SmoothDamp(transform.GetLocalScale(), NewScale, velocity, SmoothTime, deltaTime);
    transform.SetLocalScale(scale);
    return engine::Vector3::Distance(scale, NewScale) <= 0.01f;
}

void ScaleObjectComponent::WriteTarget()
{
    GetTransform().SetLocalScale(NewScale);
}

} // namespace foundation
