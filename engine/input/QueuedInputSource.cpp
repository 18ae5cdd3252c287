/*
 * Hands over queued events in push order, then empties the queue.
 */
#include "engine/input/QueuedInputSource.h"

namespace engine
{

void QueuedInputSource::Poll(const InputFrame&, std::vector<InputEvent>& events)
{
    events.insert(events.end(), m_Pending.begin(), m_Pending.end());
    m_Pending.clear();
}

} // namespace engine
