#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace engine
{

class Button;
class RectTransform;
class Text;
class Transform;

// Building blocks of the stand-in services' plain windowed panels (ad, privacy settings, debugger). Sizes
// are canvas units of the default 1080 x 1920 reference canvas.
namespace PanelWidgets
{
inline constexpr Color kBackdropColor{0.08f, 0.08f, 0.1f, 0.96f};
inline constexpr Color kButtonColor{0.25f, 0.27f, 0.32f, 1.0f};
inline constexpr Color kTextColor{1.0f, 1.0f, 1.0f, 1.0f};

// A root overlay canvas kept across scene loads, covered by an opaque backdrop that takes the pointer so
// nothing under the panel can be clicked.
GameObject& NewPanelCanvas(std::string name, int sortingOrder);
// A child rectangle stretched between the anchors (fractions of the parent), without offsets.
RectTransform& NewRect(std::string name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax);
// A line of text filling the anchored rectangle.
Text& NewLabel(Transform& parent, std::string text, Vector2 anchorMin, Vector2 anchorMax, float fontSize,
               TextAnchor alignment = TextAnchor::MiddleCenter);
// A plain button with a centred caption; `onClick` runs on each click.
Button& NewButton(Transform& parent, std::string caption, Vector2 anchorMin, Vector2 anchorMax,
                  std::function<void()> onClick);
// The caption of a button made by NewButton (null if it has none).
Text* CaptionOf(Button& button);

// Full-width rows stacked down from a top edge, in fractions of the screen.
struct RowLayout
{
    float firstRowTop = 0.9f;
    float rowHeight = 0.05f;
    float rowGap = 0.01f;
    float margin = 0.04f; // left and right

    // Anchors (min, max) of row `row`, 0 being the top one.
    std::pair<Vector2, Vector2> Row(std::size_t row) const;
};

// The panel kept in `slot`, or null once it is destroyed or about to be.
template <typename Panel> Panel* LivePanel(const Handle<Panel>& slot)
{
    Panel* panel = slot.Get();
    return panel && !panel->GetGameObject().IsMarkedForDestroy() ? panel : nullptr;
}

// The live panel of `slot`; otherwise a new Panel component on a new panel canvas, kept in `slot` and passed
// to `build` once.
template <typename Panel, typename Build>
Panel& OpenPanel(Handle<Panel>& slot, std::string name, int sortingOrder, Build build)
{
    if (Panel* open = LivePanel(slot))
        return *open;
    Panel& panel = *NewPanelCanvas(std::move(name), sortingOrder).template AddComponent<Panel>();
    slot = &panel;
    build(panel);
    return panel;
}
} // namespace PanelWidgets

} // namespace engine
