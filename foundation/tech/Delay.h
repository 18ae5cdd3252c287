#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <functional>

namespace TavrinPackages::Tech
{

enum class DelayState
{
    Undefined = 0,
    WaitToStart = 1,
    Running = 2,
    Paused = 3,
    End = 4,
};

enum class TimeScale
{
    Scaled = 0,
    Unscaled = 1,
};

// A countdown on a short-lived scene object of its own (see DelayManager::CreateDelayer). It measures on the
// physics clock, scaled or unscaled, and checks only every `Interval` seconds (1 s by default, in game time
// when scaled, real time when unscaled), so it runs out at the first check at or after its end. Then it runs
// its completion and destroys its object. The object's name shows the state ("Delayer Running : 0.85").
//
// The chainable calls return the delayer itself; it stays valid until the end of the frame in which it timed
// out, was skipped or was cancelled. Once ended, Skip, Cancel, Pause and Resume do nothing.
class Delay : public engine::Component
{
    ENGINE_TYPE(Delay, engine::Component)
public:
    static constexpr const char* kCannotStartError =
        "Delayer can't start (it's either ended or already running)";
    static constexpr const char* kCannotResumeError = "Delayer can't resume, it's not paused)";
    static constexpr const char* kTimescaleWhileRunningError =
        "Can't modify Delay's timescale while timer is running.";

    // Raised at each check with the seconds left; may be empty.
    std::function<void(float)> OnDelayRunning;
    // Raised when the delay runs out, by Skip, and by Cancel; each may be empty.
    std::function<void()> OnDelayCompleted;
    std::function<void()> OnDelaySkipped;
    std::function<void()> OnDelayCancelled;

    // Seconds between checks.
    Delay& Frequency(float frequency);
    Delay& SetDelay(float delay);
    // Checked every frame while the delayer lives: true skips (or cancels) it.
    Delay& SkipIf(std::function<bool()> predicate);
    Delay& CancelIf(std::function<bool()> predicate);
    // Which clock counts; refused (logged) while running.
    Delay& Timescale(TimeScale timeScale);
    // From WaitToStart or Paused: starts counting (a delay already over runs out inside this call).
    Delay& Begin();
    // Runs out now: OnDelaySkipped, then the completion.
    Delay& Skip();
    // Running only: stops counting, keeping the time counted so far.
    Delay& Pause();
    // Paused only: counts on from now (the paused stretch does not count).
    Delay& Resume();
    // Stops counting, raises OnDelayCancelled and destroys the object, without the completion.
    void Cancel();
    // Stops counting for good (state End); the object stays until someone destroys it.
    void End();

    DelayState State() const { return m_State; }
    // The physics clock chosen, in seconds.
    float CurrentTime() const;
    // Seconds counted in the current running stretch (0 when not running).
    float ElapsedTime() const;
    float TotalElapsedTime() const { return ElapsedTime() + m_ElapsedTime; }
    float RemainingTime() const { return m_Delay - TotalElapsedTime(); }
    float Interval() const { return m_Interval; }
    void SetInterval(float interval) { m_Interval = interval; }

protected:
    // The delay ran out (or was skipped): by default state End, OnDelayCompleted, destroy the object.
    virtual void OnTimeOut();
    void Update() override;

    // Marks the delayer ended and stops its countdown; true when it was not ended already.
    bool Finish();
    void DestroySelf();

    std::function<bool()> m_SkipAction;
    std::function<bool()> m_CancelAction;
    float m_Delay = 0;
    float m_StartTime = 0;
    float m_ElapsedTime = 0;
    float m_Interval = 1;
    engine::RoutineHandle m_Timer;
    TimeScale m_ScaleTime = TimeScale::Unscaled;
    DelayState m_State = DelayState::WaitToStart;

private:
    engine::Routine Countdown();
    void StopCountdown();
    bool IsOver() const { return m_State == DelayState::End || IsMarkedForDestroy(); }
};

} // namespace TavrinPackages::Tech
