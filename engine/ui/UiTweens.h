#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/tween/Tween.h"

namespace engine
{

class CanvasGroup;
class Graphic;
class RectTransform;
class UiImage;

// Tween makers for the canvas: the component is the target, so a tween stops when its component goes, and
// Tweens::Kill(component) ends it. Built on Tweens::To; everything else (easing, delay, loops, sequences) as
// for any tween.
class UiTweens
{
public:
    static Tween AnchorPos(RectTransform& rect, const Vector2& anchoredPosition, float duration);
    static Tween SizeDelta(RectTransform& rect, const Vector2& sizeDelta, float duration);
    static Tween AnchorMin(RectTransform& rect, const Vector2& anchorMin, float duration);
    static Tween AnchorMax(RectTransform& rect, const Vector2& anchorMax, float duration);
    static Tween FillAmount(UiImage& image, float fillAmount, float duration);
    // The group's alpha, or a graphic's colour alpha.
    static Tween Fade(CanvasGroup& group, float alpha, float duration);
    static Tween Fade(Graphic& graphic, float alpha, float duration);
    static Tween ColorTo(Graphic& graphic, const Color& color, float duration);
};

} // namespace engine
