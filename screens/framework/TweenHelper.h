#pragma once

#include "screens/framework/Anchors.h"

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine
{
class RectTransform;
}

namespace Tavrin::Helper
{

// Slides of a UI rectangle's anchor box inside a screen's sequence.
class TweenHelper
{
public:
    // Puts the rectangle's anchors at `from` now, while the sequence is built, then inserts at `delay` the
    // tweens of both anchors to `to` over `duration` seconds with `ease`.
    static void TranslateAnchors(engine::Sequence& sequence, engine::RectTransform& rect, float duration,
                                 const Anchors& to, const Anchors& from, float delay, engine::Ease ease);
    // The same from wherever the anchors are when the tweens begin.
    static void TranslateAnchors(engine::Sequence& sequence, engine::RectTransform& rect, float duration,
                                 const Anchors& to, float delay, engine::Ease ease);
};

} // namespace Tavrin::Helper
