#pragma once

#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"
#include "foundation/kit/TimedAnimationComponent.h"

namespace foundation
{

// Eases a UI rectangle's size delta towards NewSize, reading the current size at each step. Stops within
// 0.01. With no rectangle (empty or destroyed) it removes itself at its first active step.
class ChangeSizeComponent : public TimedAnimationComponent
{
    ENGINE_TYPE(ChangeSizeComponent, engine::Component)
public:
    engine::Handle<engine::RectTransform> RectT;
    engine::Vector2 NewSize;
    engine::Vector2 velocity; // spring state, per second

protected:
    bool StepTowardsTarget(float deltaTime) override;
    void WriteTarget() override;
};

} // namespace foundation
