#pragma once

#include "foundation/kit/Anchors.h"

namespace Tavrin::Helper
{

// The screen edges a part slides out through.
enum class Edge
{
    UP = 0,
    DOWN = 1,
    RIGHT = 2,
    LEFT = 3,
};

// The box (min, max) as a part's anchors: RawMin and RawMax are the given values; Min and Max the same
// values, or with `isSafe` the box mapped into the screen's safe area (SafeCanvas::SafeAnchor).
Anchors MakeAnchors(engine::Vector2 min, engine::Vector2 max, bool isSafe);

// The same box moved just outside one edge of the canvas (not safe: Raw = displayed). DOWN puts it 150
// canvas heights below the bottom edge, so a part sliding up with OutExpo shows only near the end.
Anchors GetOffScreenAnchors(const Anchors& anchors, Edge screenEdge);

// A box of zero size at the centre of `anchors`: a part slides from it to grow, to it to shrink.
Anchors GetCenterAnchors(const Anchors& anchors);

} // namespace Tavrin::Helper
