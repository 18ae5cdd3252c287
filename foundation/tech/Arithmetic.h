#pragma once

namespace TavrinPackages::Tech
{

// Linear remaps of a value from one range to another, not clamped.
class Arithmetic
{
public:
    // (value - minIn) * (maxOut - minOut) / (maxIn - minIn) + minOut. An empty input range divides by 0
    // (an infinity or NaN, as floats do).
    static float Remap(float value, float minIn, float maxIn, float minOut, float maxOut);
    // The plain remap floored to a multiple of `step` counted from minOut: n * step + minOut with
    // n = floor((value - minIn) * (maxOut - minOut) / ((maxIn - minIn) * step)). When that quotient is not a
    // number or infinite (a step of 0, an empty input range) the result is minOut; n beyond the int range is
    // held at its ends.
    static float Remap(float value, float minIn, float maxIn, float minOut, float maxOut, float step);
};

} // namespace TavrinPackages::Tech
