/*
 * Adds anchor slides to a sequence owned by the caller, as a pair of tweens for the two corners of
 * the box.
 */
#include "screens/framework/TweenHelper.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

namespace Tavrin::Helper
{

void TweenHelper::TranslateAnchors(engine::Sequence& sequence, engine::RectTransform& rect, float duration,
                                   const Anchors& to, const Anchors& from, float delay, engine::Ease ease)
{
    // Written directly and not as a sequence step, so the rectangle already waits at `from` while
    // `delay` runs.
    rect.SetAnchorMin(from.Min);
    rect.SetAnchorMax(from.Max);
    TranslateAnchors(sequence, rect, duration, to, delay, ease);
}

void TweenHelper::TranslateAnchors(engine::Sequence& sequence, engine::RectTransform& rect, float duration,
                                   const Anchors& to, float delay, engine::Ease ease)
{
    // Both corners share start, duration and ease, so the box moves and resizes as one.
    sequence.Insert(delay, engine::UiTweens::AnchorMin(rect, to.Min, duration).SetEase(ease));
    sequence.Insert(delay, engine::UiTweens::AnchorMax(rect, to.Max, duration).SetEase(ease));
}

} // namespace Tavrin::Helper
