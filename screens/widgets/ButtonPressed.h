#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerEvents.h"

namespace screens
{

class ButtonScript;

// The press detector that a ButtonScript adds to its background: pressed from the pointer's down on the
// background until its release, and every release fires the button's click event, wherever the pointer is.
class ButtonPressed : public engine::Component,
                      public engine::PointerDownReceiver,
                      public engine::PointerUpReceiver
{
    ENGINE_TYPE(ButtonPressed, engine::Component)
public:
    bool IsPressed() const { return ispressed; }

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;

    bool ispressed = false;
    // The button on this object or above it, found at creation; empty when there is none.
    engine::Handle<ButtonScript> ThisButtonScript;

protected:
    void Awake() override;
};

} // namespace screens
