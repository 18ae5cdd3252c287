#pragma once

#include "engine/input/InputSource.h"

#include <vector>

namespace engine
{

// A source that hands over whatever was pushed into it since the last poll. Tests push raw events between
// frames; the window pushes the events it reads from the system.
class QueuedInputSource : public InputSource
{
public:
    void Push(const InputEvent& event) { m_Pending.push_back(event); }
    size_t PendingCount() const { return m_Pending.size(); }

    void Poll(const InputFrame& frame, std::vector<InputEvent>& events) override;

private:
    std::vector<InputEvent> m_Pending;
};

} // namespace engine
