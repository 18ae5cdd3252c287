#pragma once

#include "foundation/tech/SingletonMB.h"

#include <string_view>
#include <vector>

namespace TavrinPackages::Tech::Times
{

class Timer;

// The kit's time manager: it advances the running timers at each physics step and counts the days and
// sessions of play in the binary preferences. One lives in the "Preload" scene and keeps its object across
// scene loads.
//
// Timers are listed by address; a timer leaves the lists when it is destroyed. Additions and removals are
// queued and applied at the start of the next physics step, so a timer restarted while running stays listed
// once.
class TimeManager : public SingletonMB<TimeManager>
{
    ENGINE_TYPE(TimeManager, engine::Component)
public:
    static constexpr std::string_view kLastDayKey = "TimeManager_LastDay";
    static constexpr std::string_view kDayCountKey = "TimeManager_DayCount";
    static constexpr std::string_view kSessionCountKey = "TimeManager_SessionCount";
    static constexpr std::string_view kDailySessionCountKey = "TimeManager_DailySessionCount";

    // Suffixes of durations written as text.
    static constexpr std::string_view kDaysSuffix = "days";
    static constexpr std::string_view kHoursSuffix = "h";
    static constexpr std::string_view kMinutesSuffix = "m";
    static constexpr std::string_view kSecondsSuffix = "s";

    // Lists the timer from the next physics step on (nothing when it is listed and not leaving).
    void AddTimer(Timer& timer);
    // Unlists the timer at the next physics step (cancels a pending addition).
    void RemoveTimer(Timer& timer);

    // Last day now and the three counters 1.
    void ResetValues();
    // Last day now, one more day, no session yet today.
    void IncreaseDayCountExternal();

    // The counters as saved (0 when absent).
    int DayCount() const;
    int SessionCount() const;
    int DailySessionCount() const;

    // The listed timers, in update order (for inspection).
    const std::vector<Timer*>& Timers() const { return m_Timers; }

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroySpecific() override;

private:
    friend class Timer;

    // Takes a timer that is being destroyed off every list at once.
    void Forget(Timer& timer);
    void CountLaunch();
    static void SetLastDayToNow();

    std::vector<Timer*> m_Timers;
    std::vector<Timer*> m_TimersToAdd;
    std::vector<Timer*> m_TimersToRemove;
    bool m_Updating = false;
};

} // namespace TavrinPackages::Tech::Times
