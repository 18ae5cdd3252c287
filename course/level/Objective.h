#pragma once

#include "engine/core/Event.h"

namespace course
{

// The run's win and loss signals, raised by the course's objects and the chisel; the level manager is their
// one listener.
class Objective
{
public:
    static inline engine::Event<> NotifyWin;
    // The world z of the end of the path element that held the fatal obstacle: a revived chisel resumes
    // there.
    static inline engine::Event<float> NotifyLose;
};

} // namespace course
