#include "foundation/tech/TimeManager.h"

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "foundation/tech/BinaryPrefs.h"
#include "foundation/tech/Timer.h"

#include <algorithm>

namespace TavrinPackages::Tech::Times
{

ENGINE_REGISTER_TYPE(TimeManager, "TavrinPackages.Tech.Times.TimeManager") {}

namespace
{
using BinaryPrefs::BinaryPrefs;

bool Contains(const std::vector<Timer*>& list, const Timer* timer)
{
    return std::find(list.begin(), list.end(), timer) != list.end();
}

void EraseAll(std::vector<Timer*>& list, const Timer* timer)
{
    std::erase(list, timer);
}

void EraseFirst(std::vector<Timer*>& list, const Timer* timer)
{
    if (auto it = std::find(list.begin(), list.end(), timer); it != list.end())
        list.erase(it);
}

void Increment(std::string_view key)
{
    BinaryPrefs::SetInt(key, BinaryPrefs::GetInt(key, 0) + 1);
}

bool IsSameCalendarDay(const engine::DateTime& a, const engine::DateTime& b)
{
    return a.Year() == b.Year() && a.Month() == b.Month() && a.Day() == b.Day();
}
} // namespace

void TimeManager::AddTimer(Timer& timer)
{
    if (Contains(m_TimersToAdd, &timer))
        return;
    if (Contains(m_Timers, &timer) && !Contains(m_TimersToRemove, &timer))
        return;
    m_TimersToAdd.push_back(&timer);
    timer.m_Manager = this;
}

void TimeManager::RemoveTimer(Timer& timer)
{
    EraseAll(m_TimersToAdd, &timer);
    if (Contains(m_Timers, &timer) && !Contains(m_TimersToRemove, &timer))
        m_TimersToRemove.push_back(&timer);
}

void TimeManager::Forget(Timer& timer)
{
    EraseAll(m_TimersToAdd, &timer);
    EraseAll(m_TimersToRemove, &timer);
    if (m_Updating)
        std::replace(m_Timers.begin(), m_Timers.end(), &timer, static_cast<Timer*>(nullptr));
    else
        EraseAll(m_Timers, &timer);
}

void TimeManager::FixedUpdate()
{
    for (Timer* timer : m_TimersToAdd)
        m_Timers.push_back(timer);
    m_TimersToAdd.clear();
    for (Timer* timer : m_TimersToRemove)
        EraseFirst(m_Timers, timer);
    m_TimersToRemove.clear();

    const auto delta = static_cast<float>(engine::Time::FixedDeltaTime());
    m_Updating = true;
    // By index: a timer destroyed meanwhile leaves a null in its place, and additions wait in their queue.
    for (size_t i = 0; i < m_Timers.size(); ++i)
        if (Timer* timer = m_Timers[i])
            timer->Update(delta);
    m_Updating = false;
    EraseAll(m_Timers, nullptr);
}

void TimeManager::OnDestroySpecific()
{
    for (std::vector<Timer*>* list : {&m_Timers, &m_TimersToAdd, &m_TimersToRemove})
        for (Timer* timer : *list)
            if (timer)
                timer->m_Manager = nullptr;
}

void TimeManager::Awake()
{
    engine::Runtime::DontDestroyOnLoad(GetGameObject());
    CountLaunch();
}

void TimeManager::CountLaunch()
{
    const double lastDay = BinaryPrefs::GetDouble(kLastDayKey, 0);
    const bool newDay =
        lastDay == 0 || !IsSameCalendarDay(engine::DateTime::FromOADate(lastDay), engine::WallClock::Now());
    if (newDay)
    {
        SetLastDayToNow();
        Increment(kDayCountKey);
        BinaryPrefs::SetInt(kDailySessionCountKey, 1);
    }
    else
    {
        Increment(kDailySessionCountKey);
    }
    Increment(kSessionCountKey);
}

void TimeManager::ResetValues()
{
    SetLastDayToNow();
    BinaryPrefs::SetInt(kDayCountKey, 1);
    BinaryPrefs::SetInt(kSessionCountKey, 1);
    BinaryPrefs::SetInt(kDailySessionCountKey, 1);
}

void TimeManager::IncreaseDayCountExternal()
{
    SetLastDayToNow();
    Increment(kDayCountKey);
    BinaryPrefs::SetInt(kDailySessionCountKey, 0);
}

void TimeManager::SetLastDayToNow()
{
    BinaryPrefs::SetDouble(kLastDayKey, engine::WallClock::Now().ToOADate());
}

int TimeManager::DayCount() const
{
    return BinaryPrefs::GetInt(kDayCountKey, 0);
}
int TimeManager::SessionCount() const
{
    return BinaryPrefs::GetInt(kSessionCountKey, 0);
}
int TimeManager::DailySessionCount() const
{
    return BinaryPrefs::GetInt(kDailySessionCountKey, 0);
}

} // namespace TavrinPackages::Tech::Times
