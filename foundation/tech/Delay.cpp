/*
 * The countdown is a routine that Begin starts and that Pause, Skip, Cancel and End stop. The time
 * left is worked out anew from the clock at each check, so late wake-ups do not add up. Running
 * out and Skip meet in OnTimeOut, where Finish lets only the first call through, while Cancel goes
 * straight to destruction. Update polls the two predicates beside the routine, even before Begin
 * or while paused.
 */
#include "foundation/tech/Delay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace TavrinPackages::Tech
{

ENGINE_REGISTER_TYPE(Delay, "TavrinPackages.Tech.Delay") {}

Delay& Delay::Frequency(float frequency)
{
    m_Interval = frequency;
    return *this;
}

Delay& Delay::SetDelay(float delay)
{
    m_Delay = delay;
    return *this;
}

Delay& Delay::SkipIf(std::function<bool()> predicate)
{
    m_SkipAction = std::move(predicate);
    return *this;
}

Delay& Delay::CancelIf(std::function<bool()> predicate)
{
    m_CancelAction = std::move(predicate);
    return *this;
}

Delay& Delay::Timescale(TimeScale timeScale)
{
    // The start time was read from the current clock; switching now would subtract times of two
    // different clocks.
    if (m_State == DelayState::Running)
    {
        engine::Log::Error("{}", kTimescaleWhileRunningError);
        return *this;
    }
    m_ScaleTime = timeScale;
    return *this;
}

Delay& Delay::Begin()
{
    if (m_State != DelayState::WaitToStart && m_State != DelayState::Paused)
    {
        engine::Log::Error("{}", kCannotStartError);
        return *this;
    }
    // Set before the routine starts: a delay of 0 ends inside StartRoutine, and a later assignment
    // would overwrite End.
    m_State = DelayState::Running;
    m_Timer = StartRoutine(Countdown());
    return *this;
}

Delay& Delay::Skip()
{
    if (IsOver())
        return *this;
    StopCountdown();
    if (OnDelaySkipped)
        OnDelaySkipped();
    OnTimeOut();
    return *this;
}

Delay& Delay::Pause()
{
    if (IsOver() || m_State != DelayState::Running)
        return *this;
    // Must come before StopCountdown and the name, which reads RemainingTime. With a delay of 5
    // begun at 10 and paused at 12, 2 is kept and 3 remain; resumed at 20, the end falls at 23.
    m_ElapsedTime += CurrentTime() - m_StartTime;
    m_State = DelayState::Paused;
    GetGameObject().SetName(fmt::format("Delayer Paused At : {}", RemainingTime()));
    StopCountdown();
    return *this;
}

Delay& Delay::Resume()
{
    if (IsOver())
        return *this;
    if (m_State != DelayState::Paused)
    {
        engine::Log::Error("{}", kCannotResumeError);
        return *this;
    }
    return Begin();
}

void Delay::Cancel()
{
    if (IsOver())
        return;
    StopCountdown();
    if (OnDelayCancelled)
        OnDelayCancelled();
    DestroySelf();
}

void Delay::End()
{
    Finish();
}

float Delay::CurrentTime() const
{
    return static_cast<float>(m_ScaleTime == TimeScale::Scaled ? engine::Time::FixedTime()
                                                               : engine::Time::FixedUnscaledTime());
}

float Delay::ElapsedTime() const
{
    return m_State == DelayState::Running ? CurrentTime() - m_StartTime : 0.0f;
}

void Delay::OnTimeOut()
{
    if (!Finish())
        return;
    if (OnDelayCompleted)
        OnDelayCompleted();
    DestroySelf();
}

void Delay::Update()
{
    if (IsOver())
        return;
    if (m_SkipAction && m_SkipAction())
        Skip();
    // Skip may have just ended the delayer, so IsOver is asked again; when both predicates are
    // true, the skip wins.
    if (!IsOver() && m_CancelAction && m_CancelAction())
        Cancel();
}

bool Delay::Finish()
{
    if (m_State == DelayState::End)
        return false;
    m_State = DelayState::End;
    GetGameObject().SetName("Delayer Ended");
    StopCountdown();
    return true;
}

void Delay::DestroySelf()
{
    engine::Runtime::Destroy(&GetGameObject());
}

void Delay::StopCountdown()
{
    StopRoutine(m_Timer);
    m_Timer = {};
}

engine::Routine Delay::Countdown()
{
    m_StartTime = CurrentTime();
    while (true)
    {
        // With a delay of 2.5 and an interval of 1, the checks see 2.5, 1.5, 0.5 and -0.5, so it
        // completes at about 3.
        const float remaining = RemainingTime();
        if (remaining <= 0)
        {
            OnTimeOut();
            co_return;
        }
        GetGameObject().SetName(fmt::format("Delayer Running : {}", remaining));
        if (OnDelayRunning)
            OnDelayRunning(remaining);
        if (m_ScaleTime == TimeScale::Scaled)
            co_await engine::WaitForSeconds(m_Interval);
        else
            co_await engine::WaitForSecondsRealtime(m_Interval);
    }
}

} // namespace TavrinPackages::Tech
