/*
 * Turns pointer events into two flags that can be polled; both handlers ignore the event data, so
 * pointers and buttons are not told apart.
 */
#include "foundation/kit/PressedClickedComponent.h"

namespace foundation
{

ENGINE_REGISTER_TYPE(PressedClickedComponent, "foundation.PressedClickedComponent")
{
    type.Implements<engine::PointerDownReceiver>().Implements<engine::PointerUpReceiver>();
}

void PressedClickedComponent::OnPointerDown(const engine::PointerEventData&)
{
    ispressed = true;
}

void PressedClickedComponent::OnPointerUp(const engine::PointerEventData&)
{
    ispressed = false;
    isclick = true;
}

} // namespace foundation
