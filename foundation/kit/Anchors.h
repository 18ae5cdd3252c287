#pragma once

#include "engine/math/Vector2.h"

namespace Tavrin::Helper
{

// An anchor box of a UI rectangle in normalised canvas coordinates (0 = left or bottom edge, 1 = right or
// top edge). Min and Max are the box displayed, RawMin and RawMax the values given; Size = Max - Min.
//
// Only the plain form is built here: the form mapped into the screen's safe area comes with the screen
// framework, which owns the safe area.
struct Anchors
{
    engine::Vector2 Min;
    engine::Vector2 Max;
    engine::Vector2 Size;
    engine::Vector2 RawMin;
    engine::Vector2 RawMax;

    constexpr Anchors() = default;
    constexpr Anchors(engine::Vector2 min, engine::Vector2 max)
        : Min(min), Max(max), Size(max - min), RawMin(min), RawMax(max)
    {
    }
};

} // namespace Tavrin::Helper
