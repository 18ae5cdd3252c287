/*
 * Derives the boxes that slides start from and end at, each from the Min, Max and Size of a given
 * box, in fractions of the canvas where 0 and 1 are opposite edges.
 */
#include "screens/framework/Anchors.h"

#include "screens/framework/SafeCanvas.h"

namespace Tavrin::Helper
{

Anchors MakeAnchors(engine::Vector2 min, engine::Vector2 max, bool isSafe)
{
    Anchors anchors(min, max);
    if (!isSafe)
        return anchors;
    const auto [safeMin, safeMax] = screens::SafeCanvas::SafeAnchor(min, max);
    anchors.Min = safeMin;
    anchors.Max = safeMax;
    // Size has to follow the mapped corners, because the off-screen and centre boxes are computed
    // from it.
    anchors.Size = safeMax - safeMin;
    return anchors;
}

Anchors GetOffScreenAnchors(const Anchors& anchors, Edge screenEdge)
{
    constexpr float kBelowBottom = 150;
    const engine::Vector2 min = anchors.Min;
    const engine::Vector2 max = anchors.Max;
    const engine::Vector2 size = anchors.Size;
    switch (screenEdge)
    {
    case Edge::UP:
        return Anchors({min.x, 1}, {max.x, 1 + size.y});
    case Edge::DOWN:
        // A box 0.2 high ends up between -150.2 and -150, with its width and x position unchanged.
        return Anchors({min.x, -size.y - kBelowBottom}, {max.x, -kBelowBottom});
    case Edge::RIGHT:
        return Anchors({1, min.y}, {1 + size.x, max.y});
    case Edge::LEFT:
        return Anchors({-size.x, min.y}, {0, max.y});
    }
    return anchors;
}

Anchors GetCenterAnchors(const Anchors& anchors)
{
    const engine::Vector2 centre = anchors.Min + anchors.Size * 0.5f;
    return Anchors(centre, centre);
}

} // namespace Tavrin::Helper
