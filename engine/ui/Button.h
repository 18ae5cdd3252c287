#pragma once

#include "engine/core/Component.h"
#include "engine/core/DataEvent.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine
{

struct ButtonColors
{
    Color normal = Color::White();
    Color pressed = Color(0.78f, 0.78f, 0.78f, 1.0f);
    Color disabled = Color(0.78f, 0.78f, 0.78f, 0.5f);
};

// A clickable UI object: a click (see EventSystem) while interactable invokes onClick, its data-bound calls
// then its code listeners. The target graphic (the Graphic on the same object when none is set) shows the
// state by a colour tint: normal, pressed while the pointer that went down on it is held, disabled when not
// interactable. Not interactable (itself, or a canvas group above it) it still takes the pointer, so nothing
// below it is clicked, but does nothing.
class Button : public Component,
               public PointerDownReceiver,
               public PointerUpReceiver,
               public PointerClickReceiver
{
    ENGINE_TYPE(Button, Component)
public:
    DataEvent& OnClick() { return m_OnClick; }

    bool IsInteractable() const { return m_Interactable; }
    void SetInteractable(bool interactable);
    // Its own switch and every canvas group above it.
    bool IsInteractableInHierarchy() const;
    bool IsPressed() const { return m_Pressed; }

    // May be null: then the Graphic on this object, if any.
    void SetTargetGraphic(Graphic* graphic) { m_TargetGraphic = Handle<Graphic>(graphic); }
    Graphic* GetTargetGraphic() const;

    // The tints of the three looks.
    ButtonColors GetColors() const { return {m_NormalColor, m_PressedColor, m_DisabledColor}; }
    void SetColors(const ButtonColors& colors);

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

    // Applies the tint of the current state to the target graphic.
    void RefreshLook();

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<Button>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    DataEvent m_OnClick;
    Handle<Graphic> m_TargetGraphic;
    Color m_NormalColor = ButtonColors{}.normal;
    Color m_PressedColor = ButtonColors{}.pressed;
    Color m_DisabledColor = ButtonColors{}.disabled;
    bool m_Interactable = true;
    bool m_Pressed = false;
};

} // namespace engine
