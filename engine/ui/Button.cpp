/*
 * Turns pointer events into a tint and a click call. Press and release only record m_Pressed, and
 * RefreshLook then picks the colour from that flag and the interactable state. Setters and
 * OnEnable go through RefreshLook too, so the choice of tint is made in one place.
 */
#include "engine/ui/Button.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine
{

ENGINE_REGISTER_TYPE(Button, "engine.Button")
{
    Button::DescribeFields(type);
}

void Button::DescribeFields(TypeBuilder<Button>& type)
{
    type.Field("onClick", &Button::m_OnClick)
        .Field("interactable", &Button::m_Interactable)
        .Field("targetGraphic", &Button::m_TargetGraphic)
        .Field("normalColor", &Button::m_NormalColor)
        .Field("pressedColor", &Button::m_PressedColor)
        .Field("disabledColor", &Button::m_DisabledColor)
        .Implements<PointerDownReceiver>()
        .Implements<PointerUpReceiver>()
        .Implements<PointerClickReceiver>();
}

void Button::SetInteractable(bool interactable)
{
    m_Interactable = interactable;
    RefreshLook();
}

bool Button::IsInteractableInHierarchy() const
{
    return m_Interactable && CanvasGroup::StateOf(GetGameObject()).interactable;
}

void Button::SetColors(const ButtonColors& colors)
{
    m_NormalColor = colors.normal;
    m_PressedColor = colors.pressed;
    m_DisabledColor = colors.disabled;
    RefreshLook();
}

// The fallback is looked up on each call and not stored, so it follows the components on the
// object.
Graphic* Button::GetTargetGraphic() const
{
    if (Graphic* graphic = m_TargetGraphic.Get())
        return graphic;
    return GetComponent<Graphic>();
}

void Button::OnPointerDown(const PointerEventData&)
{
    m_Pressed = true;
    RefreshLook();
}

void Button::OnPointerUp(const PointerEventData&)
{
    m_Pressed = false;
    RefreshLook();
}

void Button::OnPointerClick(const PointerEventData&)
{
    // Tested at the click, not at the press: a button switched off while held does not fire.
    if (IsInteractableInHierarchy())
        m_OnClick.Invoke();
}

void Button::RefreshLook()
{
    Graphic* graphic = GetTargetGraphic();
    if (!graphic)
        return;
    // Disabled wins over pressed, so a press on a disabled button is recorded but not shown.
    if (!IsInteractableInHierarchy())
        graphic->SetTint(m_DisabledColor);
    else
        graphic->SetTint(m_Pressed ? m_PressedColor : m_NormalColor);
}

void Button::OnEnable()
{
    RefreshLook();
}

void Button::OnDisable()
{
    // Forgets a press in progress, so the button does not come back looking held.
    m_Pressed = false;
    if (Graphic* graphic = GetTargetGraphic())
        graphic->SetTint(Color::White());
}

} // namespace engine
