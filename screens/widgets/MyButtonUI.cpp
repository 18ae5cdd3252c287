/*
 * Moves a button relative to its shadow as the pointer presses and releases it. Awake records the
 * rest offset once, and both pointer handlers rebuild the position from the shadow's current
 * place, so repeated presses add up to no drift.
 */
#include "screens/widgets/MyButtonUI.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "foundation/kit/LaidOutPosition.h"

namespace screens
{

ENGINE_REGISTER_TYPE(MyButtonUI, "screens.MyButtonUI") {}

void MyButtonUI::Awake()
{
    Button::Awake();
    engine::Transform* parent = GetTransform().GetParent();
    if (!parent || parent->ChildCount() == 0)
    {
        engine::Log::Error("MyButtonUI.Awake: button '{}' has no parent whose first child is its shadow",
                           GetName());
        return;
    }
    shadow = parent->GetChild(0);
    initOffsetPosition =
        foundation::LaidOutLocalPosition(GetTransform()) - foundation::LaidOutLocalPosition(*shadow);
}

void MyButtonUI::OnPointerDown(const engine::PointerEventData& data)
{
    Button::OnPointerDown(data);
    PlaceOverShadow(kPressedOffsetShare);
}

void MyButtonUI::OnPointerUp(const engine::PointerEventData& data)
{
    Button::OnPointerUp(data);
    PlaceOverShadow(1.0f);
}

void MyButtonUI::PlaceOverShadow(float offsetShare)
{
    // An empty handle leaves the button where it is. With a rest offset of 10 in y, a share of 0.4
    // puts it 4 above the shadow, and 1.0 puts it back at 10.
    if (engine::Transform* under = shadow.Get())
        foundation::SetLaidOutLocalPosition(GetTransform(), foundation::LaidOutLocalPosition(*under) +
                                                                initOffsetPosition * offsetShare);
}

} // namespace screens
