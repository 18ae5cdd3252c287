/*
 * Fires one pointer phase when it is allowed and its predicate holds, passing the position to the
 * listeners.
 */
#include "run/input/ControlInput.h"

#include "engine/base/Assert.h"

namespace run
{

ControlInput::ControlInput(std::function<bool()> triggerPredicate)
    : m_TriggerPredicate(std::move(triggerPredicate))
{
    ENGINE_ASSERT(m_TriggerPredicate, "ControlInput needs a trigger predicate");
}

bool ControlInput::Check(engine::Vector2 screenPosition)
{
    // The flag comes first, so a forbidden phase doesn't even call its predicate.
    if (!m_IsInputAllowed || !m_TriggerPredicate())
        return false;
    OnControlTriggered.Raise(screenPosition);
    return true;
}

} // namespace run
