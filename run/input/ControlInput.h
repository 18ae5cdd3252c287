#pragma once

#include "engine/core/Event.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <functional>

namespace run
{

// The three phases of the primary pointer.
enum class ControlInputType : int32_t
{
    TAP_ENTER = 0, // pressed this frame
    TAP_STAY = 1,  // held this frame, the press frame included
    TAP_EXIT = 2,  // released this frame
};

// One phase of the primary pointer: whether it may fire, when it happens, and who listens.
class ControlInput
{
public:
    // A listener of a phase; receives the pointer's screen position in pixels from the bottom-left, y up.
    using OnControlTriggeredEvent = std::function<void(engine::Vector2 screenPosition)>;

    // `triggerPredicate` answers whether the phase happens this frame; it must not be empty.
    explicit ControlInput(std::function<bool()> triggerPredicate);

    bool IsInputAllowed() const { return m_IsInputAllowed; }
    void SetInputAllowed(bool allowed) { m_IsInputAllowed = allowed; }

    // Listeners of this phase, raised in subscription order.
    engine::Event<engine::Vector2> OnControlTriggered;

    const std::function<bool()>& TriggerPredicate() const { return m_TriggerPredicate; }

    // Raises OnControlTriggered(screenPosition) when the phase is allowed and happens this frame; returns
    // whether it fired.
    bool Check(engine::Vector2 screenPosition);

private:
    bool m_IsInputAllowed = true;
    std::function<bool()> m_TriggerPredicate;
};

} // namespace run
