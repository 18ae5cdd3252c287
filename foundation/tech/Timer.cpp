/*
 * Drives one countdown in seconds: Start marks it running and hands it to the manager, Update adds
 * time and raises the tick, loop and stop events, and Stop clears it. Update is the step where
 * listeners can destroy the timer midway, so it raises through RaiseSurvived, which reports on the
 * shared m_Alive flag.
 */
#include "foundation/tech/Timer.h"

#include "engine/core/Time.h"
#include "foundation/tech/TimeManager.h"

#include <algorithm>
#include <cmath>

namespace TavrinPackages::Tech::Times
{

Timer::Timer(float duration, float past, float tickRate, bool loop, int context)
    : m_Duration(duration), m_TickRate(tickRate), m_Loop(loop), m_Context(context), m_Past(past)
{
}

Timer::~Timer()
{
    *m_Alive = false;
    // Takes this address off the manager's lists before the memory goes away.
    if (TimeManager* manager = m_Manager.Get())
        manager->Forget(*this);
}

void Timer::Start(float duration)
{
    // Only a running timer is cleared here, so a `past` given at construction still counts on the
    // first Start.
    if (m_IsRunning)
        ForceStop();
    if (duration > 0)
        m_Duration = duration;
    // The negated test also catches NaN, which `m_Duration <= 0` would let through.
    if (!(m_Duration > 0))
    {
        Stop();
        return;
    }
    m_StartTime = static_cast<float>(engine::Time::RealtimeSinceStartup());
    m_IsRunning = true;
    if (TimeManager* manager = TimeManager::Instance())
        manager->AddTimer(*this);
    Started.Raise(*this);
}

void Timer::Stop()
{
    ForceStop();
    Stopped.Raise(*this);
}

void Timer::ForceStop()
{
    ClearCounters();
    if (TimeManager* manager = m_Manager.Get())
        manager->RemoveTimer(*this);
}

void Timer::Reset()
{
    ClearCounters();
}

void Timer::Unbind()
{
    for (TimeEvent* event : {&Started, &Ticked, &Paused, &Resumed, &Looped, &Stopped})
        event->Clear();
}

void Timer::Dispose()
{
    ClearCounters();
    Unbind();
}

void Timer::Update(float delta)
{
    if (!m_IsRunning)
        return;
    m_Past += delta;
    // With a rate of 0.5 and no tick yet, Past 0.5 gives 1 > 1, no tick; Past 0.52 gives 1.04 and
    // ticks.
    if (m_TickRate == 0 || m_Past / m_TickRate > static_cast<float>(m_TickCount + 1))
    {
        ++m_TickCount;
        // The survival test must come first: a destroyed timer has no m_IsRunning to read.
        if (!RaiseSurvived(Ticked) || !m_IsRunning)
            return;
    }
    if (m_Past < m_Duration)
        return;
    if (!m_Loop)
    {
        Stop();
        return;
    }
    // Adds at most one loop per update: duration 2 and Past 4.1 give 2 > 0 now and 2 > 1 at the
    // next update.
    if (std::floor(m_Past / m_Duration) > static_cast<float>(m_LoopCount))
    {
        ++m_LoopCount;
        RaiseSurvived(Looped);
    }
}

float Timer::PastNormalized() const
{
    if (!(m_Duration > 0))
        return m_Past >= m_Duration ? 1.0f : 0.0f;
    return std::clamp(m_Past / m_Duration, 0.0f, 1.0f);
}

void Timer::SetIsRunning(bool running)
{
    if (running == m_IsRunning)
        return;
    m_IsRunning = running;
    (running ? Resumed : Paused).Raise(*this);
}

void Timer::ClearCounters()
{
    m_StartTime = 0;
    m_Past = 0;
    m_TickCount = 0;
    m_LoopCount = 0;
    m_IsRunning = false;
}

bool Timer::RaiseSurvived(const TimeEvent& event)
{
    // The local copy keeps the flag readable after the timer itself is gone.
    const std::shared_ptr<bool> alive = m_Alive;
    event.Raise(*this);
    return *alive;
}

} // namespace TavrinPackages::Tech::Times
