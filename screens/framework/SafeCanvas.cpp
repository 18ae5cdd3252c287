/*
 * Turns pixel rectangles into anchor fractions by dividing by the screen size, which is read
 * afresh on each call, so a rotation or resize is picked up by the next call.
 */
#include "screens/framework/SafeCanvas.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace screens
{
namespace
{

engine::Vector2 ScreenSize()
{
    return {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
}

// Guards the divisions below: a zero width or height would give infinite or NaN anchors.
bool HasSize(engine::Vector2 screen)
{
    return screen.x > 0 && screen.y > 0;
}

} // namespace

engine::ScreenRect SafeCanvas::SafeArea()
{
    return engine::Screen::SafeArea();
}

engine::Vector2 SafeCanvas::RatioSafeScreen()
{
    const engine::Vector2 screen = ScreenSize();
    if (!HasSize(screen))
        return {1, 1};
    const engine::ScreenRect safe = SafeArea();
    return {safe.width / screen.x, safe.height / screen.y};
}

std::pair<engine::Vector2, engine::Vector2> SafeCanvas::SafeAnchor(engine::Vector2 rawMin,
                                                                   engine::Vector2 rawMax)
{
    const engine::Vector2 screen = ScreenSize();
    if (!HasSize(screen))
        return {rawMin, rawMax};
    const engine::ScreenRect safe = SafeArea();
    const engine::Vector2 offset(safe.x / screen.x, safe.y / screen.y);
    const engine::Vector2 ratio = RatioSafeScreen();
    const auto map = [&](engine::Vector2 raw)
    {
        // With a screen 2000 high and a safe area from 100 to 1900, offset is 0.05 and ratio 0.9.
        // Raw 0.5 gives 0.495 and raw 1 gives 0.945, while raw 0 gives 0.045 and is raised to
        // 0.05.
        return engine::Vector2(std::clamp((raw.x + offset.x) * ratio.x, offset.x, offset.x + ratio.x),
                               std::clamp((raw.y + offset.y) * ratio.y, offset.y, offset.y + ratio.y));
    };
    return {map(rawMin), map(rawMax)};
}

void SafeCanvas::ApplySafeArea(engine::RectTransform& rectTransform, const engine::ScreenRect& r)
{
    const engine::Vector2 screen = ScreenSize();
    if (!HasSize(screen))
        return;
    // No clamping here, unlike SafeAnchor: a rectangle reaching past the screen gives anchors
    // outside 0 to 1.
    rectTransform.SetAnchorMin({r.x / screen.x, r.y / screen.y});
    rectTransform.SetAnchorMax({(r.x + r.width) / screen.x, (r.y + r.height) / screen.y});
}

} // namespace screens
