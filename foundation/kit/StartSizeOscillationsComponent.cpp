/*
 * Drives the local scale from a sine of the accumulated time. It multiplies the scale stored in
 * Awake, not the current one, so the factor does not compound.
 */
#include "foundation/kit/StartSizeOscillationsComponent.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/MathFunctions.h"

#include <cmath>

namespace foundation
{

ENGINE_REGISTER_TYPE(StartSizeOscillationsComponent, "foundation.StartSizeOscillationsComponent") {}

void StartSizeOscillationsComponent::Awake()
{
    InitScale = GetTransform().GetLocalScale();
}

void StartSizeOscillationsComponent::Step()
{
    Temps += static_cast<float>(engine::Time::DeltaTime());
    // With Amplitude 0.1 the factor swings between 0.9 and 1.1.
    Scale = 1.0f +
            Amplitude * std::sin(2.0f * engine::kPi * Frequence * Temps + DephasageDegres * engine::kDeg2Rad);
    GetTransform().SetLocalScale(InitScale * Scale);
}

} // namespace foundation
