#pragma once

#include "engine/math/Vector2.h"
#include "engine/platform/Screen.h"

#include <utility>

namespace engine
{
class RectTransform;
}

namespace screens
{

// The device's safe area (the part of the screen no notch or gesture bar covers) expressed for UI anchors.
class SafeCanvas
{
public:
    // The safe area in pixels.
    static engine::ScreenRect SafeArea();
    // (safe width / screen width, safe height / screen height); (1, 1) while the screen has no size.
    static engine::Vector2 RatioSafeScreen();

    // The anchor box (rawMin, rawMax) mapped into the safe area: each point becomes (raw + offset) x ratio,
    // clamped to [offset, offset + ratio], where offset is the safe area's corner over the screen size and
    // ratio RatioSafeScreen. While the screen has no size the box is returned unchanged.
    static std::pair<engine::Vector2, engine::Vector2> SafeAnchor(engine::Vector2 rawMin,
                                                                  engine::Vector2 rawMax);

    // Sets the rectangle's anchors to the pixel rectangle `r` over the screen size.
    static void ApplySafeArea(engine::RectTransform& rectTransform, const engine::ScreenRect& r);
};

} // namespace screens
