/*
 * Springs a UI rectangle's size delta towards its target, one step per call.
 */
#include "foundation/kit/ChangeSizeComponent.h"

#include "engine/math/Smoothing.h"

namespace foundation
{

ENGINE_REGISTER_TYPE(ChangeSizeComponent, "foundation.ChangeSizeComponent") {}

bool ChangeSizeComponent::StepTowardsTarget(float deltaTime)
{
    engine::RectTransform* rect = RectT.Get();
    // Returning true reports the animation as finished, so a lost rectangle ends it before
    // anything is dereferenced.
    if (!rect)
        return true;
    const engine::Vector2 size =
        engine::SmoothDamp(rect->GetSizeDelta(), NewSize, velocity, SmoothTime, deltaTime);
    rect->SetSizeDelta(size);
    return engine::Vector2::Distance(size, NewSize) <= 0.01f;
}

void ChangeSizeComponent::WriteTarget()
{
    if (engine::RectTransform* rect = RectT.Get())
        rect->SetSizeDelta(NewSize);
}

} // namespace foundation
