/*
 * Makes tweens that drive one property of a canvas component from its current value to an end
 * value. Most makers name a getter and setter and leave the rest to MemberTween, which wraps them
 * in callbacks for Tweens::To. The fade of a graphic writes its own callbacks because alpha is
 * just one part of the colour.
 */
#include "engine/ui/UiTweens.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace engine
{
namespace
{
// A tween of one value of a component through a member getter and setter, with the component as the target.
template <typename T, typename C, typename Get, typename Set>
Tween MemberTween(C& component, Get get, Set set, const T& end, float duration)
{
    // The callbacks outlive this call, so they keep a copy of the handle instead of the reference.
    // They use it without a null check and so depend on the tween ending with its target, which is
    // why the component is also passed last.
    Handle<C> handle(&component);
    return Tweens::To<T>([handle, get] { return (handle.Get()->*get)(); },
                         [handle, set](T value) { (handle.Get()->*set)(value); }, end, duration, &component);
}
} // namespace

Tween UiTweens::AnchorPos(RectTransform& rect, const Vector2& anchoredPosition, float duration)
{
    return MemberTween<Vector2>(rect, &RectTransform::GetAnchoredPosition,
                                &RectTransform::SetAnchoredPosition, anchoredPosition, duration);
}

Tween UiTweens::SizeDelta(RectTransform& rect, const Vector2& sizeDelta, float duration)
{
    return MemberTween<Vector2>(rect, &RectTransform::GetSizeDelta, &RectTransform::SetSizeDelta, sizeDelta,
                                duration);
}

Tween UiTweens::AnchorMin(RectTransform& rect, const Vector2& anchorMin, float duration)
{
    // Moves this one corner of the anchors; moving the whole anchor rectangle takes an AnchorMax
    // tween as well.
    return MemberTween<Vector2>(rect, &RectTransform::GetAnchorMin, &RectTransform::SetAnchorMin, anchorMin,
                                duration);
}

Tween UiTweens::AnchorMax(RectTransform& rect, const Vector2& anchorMax, float duration)
{
    return MemberTween<Vector2>(rect, &RectTransform::GetAnchorMax, &RectTransform::SetAnchorMax, anchorMax,
                                duration);
}

Tween UiTweens::FillAmount(UiImage& image, float fillAmount, float duration)
{
    // Goes through the clamping setter, so an easing that overshoots still leaves the amount
    // within 0 to 1.
    return MemberTween<float>(image, &UiImage::GetFillAmount, &UiImage::SetFillAmount, fillAmount, duration);
}

Tween UiTweens::Fade(CanvasGroup& group, float alpha, float duration)
{
    return MemberTween<float>(group, &CanvasGroup::GetAlpha, &CanvasGroup::SetAlpha, alpha, duration);
}

Tween UiTweens::Fade(Graphic& graphic, float alpha, float duration)
{
    Handle<Graphic> handle(&graphic);
    return Tweens::To<float>([handle] { return handle.Get()->GetColor().a; },
                             [handle](float value)
                             {
                                 // The colour is read afresh on each step, so red, green and blue
                                 // set by other code during the fade are kept.
                                 Color color = handle.Get()->GetColor();
                                 color.a = value;
                                 handle.Get()->SetColor(color);
                             },
                             alpha, duration, &graphic);
}

Tween UiTweens::ColorTo(Graphic& graphic, const Color& color, float duration)
{
    // Drives alpha too, so running it together with Fade on the same graphic makes both write the
    // alpha.
    return MemberTween<Color>(graphic, &Graphic::GetColor, &Graphic::SetColor, color, duration);
}

} // namespace engine
