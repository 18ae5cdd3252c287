#include "screens/widgets/ScreenRatioFitter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace screens
{

ENGINE_REGISTER_TYPE(ScreenRatioFitter, "screens.ScreenRatioFitter") {}

namespace
{

// Screen pixels per canvas unit: the scale factor of the outermost canvas above the rectangle (1 without
// one). Scales of objects in between (a panel popping in) are left out, as they pass.
float PixelsPerUnit(const engine::RectTransform& rect)
{
    const engine::Canvas* outermost = nullptr;
    for (const engine::Transform* t = &rect; t; t = t->GetParent())
        if (const auto* canvas = t->GetComponent<engine::Canvas>())
            outermost = canvas;
    const float scale = outermost ? outermost->GetScaleFactor() : 1.0f;
    return scale > 0 ? scale : 1.0f;
}

} // namespace

void ScreenRatioFitter::Awake()
{
    m_RectTransform = engine::GameObject::Cast<engine::RectTransform>(&GetTransform());
}

void ScreenRatioFitter::Start()
{
    engine::RectTransform* rect = m_RectTransform.Get();
    if (!rect)
    {
        engine::Log::Error("ScreenRatioFitter.Start: '{}' has no RectTransform to size", GetName());
        return;
    }
    const engine::Rect current = rect->GetRect();
    const float height =
        static_cast<float>(engine::Screen::Height()) * kScreenHeightShare / PixelsPerUnit(*rect);
    if (current.height > 0)
        rect->SetSizeWithCurrentAnchors(0, height * current.width / current.height);
    else
        engine::Log::Error(
            "ScreenRatioFitter.Start: '{}' has no height, so no aspect to keep; only its height "
            "is set",
            GetName());
    rect->SetSizeWithCurrentAnchors(1, height);
}

} // namespace screens
