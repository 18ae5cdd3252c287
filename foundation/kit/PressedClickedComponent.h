#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace foundation
{

// A pointer probe on a UI object: pointer down sets ispressed; pointer up clears it and sets isclick, which
// is cleared after the frame's updates, so a click is seen during one frame.
class PressedClickedComponent : public engine::Component,
                                public engine::PointerDownReceiver,
                                public engine::PointerUpReceiver
{
    ENGINE_TYPE(PressedClickedComponent, engine::Component)
public:
    bool ispressed = false;
    bool isclick = false;

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    void LateUpdate() override { isclick = false; }
};

} // namespace foundation
