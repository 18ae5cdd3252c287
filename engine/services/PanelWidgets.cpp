/*
 * Assembles the canvases, rectangles, labels and buttons that simple panels are made of. NewRect
 * is the base: labels and buttons are placed through it by anchors, and a button is a background
 * image with a label as its child. RowLayout computes anchors that can be passed straight to these
 * functions.
 */
#include "engine/services/PanelWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

#include <utility>

namespace engine::PanelWidgets
{
namespace
{
constexpr float kCaptionSize = 44.0f;
// The caption leaves 4% of the button's width free on the left and right, and 5% of its height at
// the top and bottom.
constexpr Vector2 kCaptionInsetMin{0.04f, 0.05f};
constexpr Vector2 kCaptionInsetMax{0.96f, 0.95f};

UiImage& AddBackground(GameObject& object, const Color& color)
{
    UiImage& image = *object.AddComponent<UiImage>();
    image.SetColor(color);
    return image;
}
} // namespace

GameObject& NewPanelCanvas(std::string name, int sortingOrder)
{
    GameObject& object = GameObject::Create(std::move(name), nullptr, RectTransform::StaticType());
    object.AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
    object.AddComponent<CanvasScaler>();
    AddBackground(object, kBackdropColor);
    Runtime::DontDestroyOnLoad(object);
    return object;
}

RectTransform& NewRect(std::string name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax)
{
    GameObject& object = GameObject::Create(std::move(name), &parent, RectTransform::StaticType());
    // The cast holds because the object was just created with RectTransform as its transform type.
    auto& rect = static_cast<RectTransform&>(object.GetTransform());
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
    rect.SetOffsetMin({0, 0});
    rect.SetOffsetMax({0, 0});
    return rect;
}

Text& NewLabel(Transform& parent, std::string text, Vector2 anchorMin, Vector2 anchorMax, float fontSize,
               TextAnchor alignment)
{
    RectTransform& rect = NewRect("Label", parent, anchorMin, anchorMax);
    Text& label = *rect.GetGameObject().AddComponent<Text>();
    label.SetText(std::move(text));
    label.SetFontSize(fontSize);
    label.SetAlignment(alignment);
    label.SetColor(kTextColor);
    // Text takes no pointer hits, so a caption lying over a button does not catch the click in
    // place of the button's image.
    label.SetRaycastTarget(false);
    return label;
}

Button& NewButton(Transform& parent, std::string caption, Vector2 anchorMin, Vector2 anchorMax,
                  std::function<void()> onClick)
{
    // `caption` is copied into the object's name here and moved only at its last use, in the label
    // below; moving it earlier would leave the label without its text.
    RectTransform& rect = NewRect("Button " + caption, parent, anchorMin, anchorMax);
    GameObject& object = rect.GetGameObject();
    AddBackground(object, kButtonColor);
    Button& button = *object.AddComponent<Button>();
    button.OnClick().AddListener(std::move(onClick));
    NewLabel(rect, std::move(caption), kCaptionInsetMin, kCaptionInsetMax, kCaptionSize);
    return button;
}

Text* CaptionOf(Button& button)
{
    // NewButton adds a single Text below the button, so the search finds the caption. Another Text
    // added under the button could be found in its place.
    return button.GetGameObject().GetComponentInChildren<Text>();
}

std::pair<Vector2, Vector2> RowLayout::Row(std::size_t row) const
{
    // Heights are measured from the bottom, so each row down lowers `top` by rowHeight + rowGap.
    // With the defaults, row 2 has top 0.9 - 2 * 0.06 = 0.78 and spans 0.73 to 0.78. Nothing is
    // clamped: row 14 still fits (0.01 to 0.06), while row 15 falls below the bottom edge.
    const float top = firstRowTop - static_cast<float>(row) * (rowHeight + rowGap);
    return {{margin, top - rowHeight}, {1.0f - margin, top}};
}

} // namespace engine::PanelWidgets
