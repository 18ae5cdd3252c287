/*
 * Maps a value linearly from one range to another, either directly or in whole steps counted from
 * minOut.
 */
#include "foundation/tech/Arithmetic.h"

#include "foundation/kit/NumberConversions.h"

#include <cmath>

namespace TavrinPackages::Tech
{

float Arithmetic::Remap(float value, float minIn, float maxIn, float minOut, float maxOut)
{
    return (value - minIn) * (maxOut - minOut) / (maxIn - minIn) + minOut;
}

float Arithmetic::Remap(float value, float minIn, float maxIn, float minOut, float maxOut, float step)
{
    const float steps = (value - minIn) * (maxOut - minOut) / ((maxIn - minIn) * step);
    if (!std::isfinite(steps))
        return minOut;
    // For 0.37 from 0..1 to 0..10 with step 2, steps is 1.85, floored to 1, giving 2.
    return static_cast<float>(foundation::FloorToIntSaturated(steps)) * step + minOut;
}

} // namespace TavrinPackages::Tech
