#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"

#include <memory>

namespace TavrinPackages::Tech::Times
{

class Timer;
class TimeManager;

// The callback type of a timer's events: the timer that raised it.
using TimeEvent = engine::Event<Timer&>;

// A timer advanced at each physics step by the kit's time manager (Start adds it to the manager of the
// loaded scenes, when there is one; without a manager it moves only when its owner calls Update). Durations
// and times in seconds.
//
// Ticks: with a tick rate of 0, one tick per update; otherwise a tick at the update where Past / TickRate
// first exceeds TickCount + 1 (at most one per update). At Past >= Duration a looping timer raises Looped
// once per whole duration elapsed and keeps counting; another timer stops.
//
// The manager lists running timers by address: a timer is not copyable, and destroying one takes it off the
// manager's lists at once. Event listeners may stop, restart or destroy the timer that raised them.
class Timer
{
public:
    Timer() = default;
    Timer(float duration, bool loop) : Timer(duration, 0, 0, loop, 0) {}
    Timer(float duration, float past, bool loop) : Timer(duration, past, 0, loop, 0) {}
    Timer(float duration, float past, float tickRate, bool loop, int context);
    virtual ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    TimeEvent Started;
    TimeEvent Ticked;
    TimeEvent Paused;
    TimeEvent Resumed;
    TimeEvent Looped;
    TimeEvent Stopped;

    // Starts (restarts when running) for `duration` seconds, or the stored duration when `duration` <= 0;
    // with no positive duration at all it stops instead.
    void Start(float duration = 0);
    // ForceStop, then Stopped.
    void Stop();
    // Counters to 0, not running, off the manager; raises nothing.
    void ForceStop();
    // Counters to 0 and not running, leaving the manager alone.
    void Reset();
    // Drops every listener of every event.
    void Unbind();
    // Resets, stops running and drops every listener.
    virtual void Dispose();
    // Advances by `delta` seconds when running.
    void Update(float delta);

    float StartTime() const { return m_StartTime; }
    float Past() const { return m_Past; }
    // Past / Duration clamped to [0, 1] (0 for a duration of 0).
    float PastNormalized() const;
    float LeftNormalized() const { return 1.0f - PastNormalized(); }
    float Left() const { return m_Duration - m_Past; }
    float Duration() const { return m_Duration; }
    float TickRate() const { return m_TickRate; }
    bool Loop() const { return m_Loop; }
    int Context() const { return m_Context; }
    int TickCount() const { return m_TickCount; }
    int LoopCount() const { return m_LoopCount; }
    bool IsOver() const { return m_Past >= m_Duration; }
    bool IsRunning() const { return m_IsRunning; }
    // A change raises Resumed (true) or Paused (false); setting the same value raises nothing.
    void SetIsRunning(bool running);

private:
    friend class TimeManager;

    void ClearCounters();
    void Tick();
    // False when a listener destroyed this timer during the raise.
    bool RaiseSurvived(const TimeEvent& event);

    float m_Duration = 0;
    float m_TickRate = 0;
    bool m_Loop = false;
    int m_Context = 0;
    float m_StartTime = 0;
    float m_Past = 0;
    int m_TickCount = 0;
    int m_LoopCount = 0;
    bool m_IsRunning = false;
    // The manager whose lists hold this timer; empty when none does or it is gone.
    engine::Handle<TimeManager> m_Manager;
    // Reads false once this timer is destroyed, for code that raised an event on it.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

} // namespace TavrinPackages::Tech::Times
