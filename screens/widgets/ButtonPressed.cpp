/*
 * Turns pointer events on a button's background into a pressed flag, which ButtonScript reads each
 * frame to place the background, and into the button's click event.
 */
#include "screens/widgets/ButtonPressed.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "screens/widgets/ButtonScript.h"

namespace screens
{

ENGINE_REGISTER_TYPE(ButtonPressed, "screens.ButtonPressed")
{
    type.Implements<engine::PointerDownReceiver>().Implements<engine::PointerUpReceiver>();
}

void ButtonPressed::Awake()
{
    ThisButtonScript = GetComponentInParent<ButtonScript>(true);
    if (!ThisButtonScript)
        engine::Log::Error(
            "ButtonPressed.Awake: '{}' has no ButtonScript above it; its releases click nothing", GetName());
}

void ButtonPressed::OnPointerDown(const engine::PointerEventData&)
{
    ispressed = true;
}

void ButtonPressed::OnPointerUp(const engine::PointerEventData&)
{
    // Cleared before the event fires, so click handlers already see the button as released.
    ispressed = false;
    // The handle is checked on each release, as the button may be absent.
    if (ButtonScript* button = ThisButtonScript.Get())
        button->ButtonClickEvent.Invoke();
}

} // namespace screens
