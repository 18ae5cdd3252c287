/*
 * Turns the safe area from screen pixels into anchor fractions and clears size delta and position,
 * so the anchors alone decide the rectangle.
 */
#include "engine/ui/SafeAreaFitter.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"

namespace engine
{

ENGINE_REGISTER_TYPE(SafeAreaFitter, "engine.SafeAreaFitter") {}

void SafeAreaFitter::FitSelf()
{
    auto* rect = GameObject::Cast<RectTransform>(&GetTransform());
    const auto width = static_cast<float>(Screen::Width());
    const auto height = static_cast<float>(Screen::Height());
    // A screen without size would mean dividing by zero, so the rectangle keeps its last
    // placement.
    if (!rect || width <= 0 || height <= 0)
        return;
    const ScreenRect safe = Screen::SafeArea();
    rect->SetAnchorMin({safe.x / width, safe.y / height});
    rect->SetAnchorMax({(safe.x + safe.width) / width, (safe.y + safe.height) / height});
    rect->SetSizeDelta(Vector2::Zero());
    rect->SetAnchoredPosition(Vector2::Zero());
}

} // namespace engine
