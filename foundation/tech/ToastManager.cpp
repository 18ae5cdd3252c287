/*
 * Builds toast messages out of code alone, with no prefab. NewToast fetches the cached style,
 * finds or makes the shared canvas, builds a box with a label inside, then adds a Toast that fades
 * and destroys the box by itself. The static list holds handles only, so it never keeps a toast
 * alive; entries leave it through the hide event or by pruning.
 */
#include "foundation/tech/ToastManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/TestReset.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "foundation/tech/RectTransformExtended.h"
#include "foundation/tech/Toast.h"
#include "foundation/tech/ToastData.h"

#include <algorithm>

namespace TavrinPackages::Tech
{
namespace
{
// Creating the object with a RectTransform type is what makes the static_cast below valid.
engine::RectTransform& NewRect(std::string name, engine::Transform& parent, engine::Vector2 anchorMin,
                               engine::Vector2 anchorMax)
{
    engine::GameObject& object =
        engine::GameObject::Create(std::move(name), &parent, engine::RectTransform::StaticType());
    object.SetLayer(ToastManager::kUiLayer);
    auto& rect = static_cast<engine::RectTransform&>(object.GetTransform());
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
    RectTransformExtended::Reset(rect);
    return rect;
}

// A toast destroyed before its fade ends, for example along with its parent canvas, raises no hide
// event, so its dead handle has to be removed here.
void PruneGone(std::vector<engine::Handle<Toast>>& toasts)
{
    toasts.erase(
        std::remove_if(toasts.begin(), toasts.end(), [](const engine::Handle<Toast>& t) { return !t; }),
        toasts.end());
}
} // namespace

const ToastData* ToastManager::Style()
{
    // The path is checked first so that a missing asset ends in the errors below. A failure is not
    // remembered: each new message tries again and logs again.
    if (!s_ToastData && engine::Resources::ResolvePath(kToastDataPath))
        s_ToastData = engine::Resources::LoadRecord<ToastData>(kToastDataPath);
    if (!s_ToastData)
    {
        engine::Log::Error(
            "ToastData is missing, generate a new one here : TavrinPackages/Toast/Create Toast Data");
        engine::Log::Error(
            "ToastData is missing, generate a new one here : TavrinPackages/ToastManager/CreateToastData");
    }
    return s_ToastData.get();
}

// The style's sorting order is read only when a canvas is created; an existing canvas keeps its
// own.
engine::Canvas& ToastManager::Canvas(const ToastData& style)
{
    if (engine::Canvas* existing = s_Canvas.Get())
        return *existing;
    engine::GameObject& object =
        engine::GameObject::Create("ToastCanvas", nullptr, engine::RectTransform::StaticType());
    object.SetLayer(kUiLayer);
    engine::Canvas* canvas = object.AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(style.m_OrderInLayer);
    engine::CanvasScaler* scaler = object.AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetMatchWidthOrHeight(1.0f);
    s_Canvas = canvas;
    return *canvas;
}

void ToastManager::NewToast(const std::string& message)
{
    const ToastData* style = Style();
    if (!style)
        return;
    engine::Canvas& canvas = Canvas(*style);

    // The anchors span 60% of the canvas width and 10% of its height: 648 by 192 on a canvas of
    // 1080 by 1920. The label's anchors then take 90% by 80% of that, about 583 by 154.
    engine::RectTransform& box =
        NewRect("Toast | " + message, canvas.GetTransform(), {0.2f, 0.75f}, {0.8f, 0.85f});
    engine::GameObject& boxObject = box.GetGameObject();
    engine::CanvasGroup& group = *boxObject.AddComponent<engine::CanvasGroup>();
    engine::UiImage& background = *boxObject.AddComponent<engine::UiImage>();
    background.SetSprite(style->m_BackgroundImage);
    background.SetColor(style->m_BackgroundColor);
    background.SetImageType(engine::ImageType::Sliced);

    engine::RectTransform& label = NewRect("Message", box, {0.05f, 0.1f}, {0.95f, 0.9f});
    engine::Text& text = *label.GetGameObject().AddComponent<engine::Text>();
    text.SetAlignment(engine::TextAnchor::MiddleCenter);
    text.SetBestFit(true);
    text.SetBestFitSizes(30, 50);
    if (!style->m_FontAsset.empty())
        text.SetFont(engine::Font::Load(style->m_FontAsset));
    text.SetColor(style->m_FontColor);
    text.SetText(message);

    Toast& toast = *boxObject.AddComponent<Toast>();
    // Appending after the pruning keeps the list in order of creation, which Toasts relies on for
    // oldest first.
    PruneGone(s_Toasts);
    s_Toasts.emplace_back(&toast);
    // Subscribed before Init starts the fade, so the end cannot be missed. The lambda captures
    // nothing and works on the static list, so it depends on no local of this call.
    toast.OnToastHide.Subscribe(
        [](Toast& hidden)
        {
            engine::Handle<Toast> gone(&hidden);
            s_Toasts.erase(std::remove(s_Toasts.begin(), s_Toasts.end(), gone), s_Toasts.end());
        });
    toast.Init(group, text, style->m_Duration);
}

// Pruning first means no null ends up in the result. The pointers are plain ones, valid only while
// their toasts live, so callers should not store them.
std::vector<Toast*> ToastManager::Toasts()
{
    PruneGone(s_Toasts);
    std::vector<Toast*> toasts;
    for (const engine::Handle<Toast>& toast : s_Toasts)
        toasts.push_back(toast.Get());
    return toasts;
}

// Drops the references without destroying any canvas or toast still in a scene.
void ToastManager::ResetForTests()
{
    s_Canvas = {};
    s_Toasts.clear();
    s_ToastData.reset();
}
ENGINE_REGISTER_TEST_RESET(AboveEngine, ToastManager, &ToastManager::ResetForTests);

} // namespace TavrinPackages::Tech
