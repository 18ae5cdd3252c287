#include "foundation/tech/TimeManager.h"

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/platform/Files.h"
#include "foundation/tech/BinaryPrefs.h"
#include "foundation/tech/Timer.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <variant>

namespace TavrinPackages::Tech::Times
{

ENGINE_REGISTER_TYPE(TimeManager, "TavrinPackages.Tech.Times.TimeManager") {}

namespace
{
using BinaryPrefs::BinaryPrefs;
using TavrinPackages::Tech::BinaryPrefs::BinaryValue;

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

// The stored value of type T; nullopt when the key is absent. A key whose file is there but gives no T (it
// cannot be read, or holds another type) logs one error and has its file kept aside as
// "<key>.tavrinsave.corrupt" before the default replaces it, so the player's count can be recovered by hand.
template <typename T> std::optional<T> ReadStored(std::string_view key)
{
    if (BinaryPrefs::HasKey(key, false))
        if (std::optional<BinaryValue> value = BinaryPrefs::GetObject(key))
            if (const T* stored = std::get_if<T>(&*value))
                return *stored;
    if (!BinaryPrefs::HasKey(key, true))
        return std::nullopt;
    const std::string file = std::string(key) + std::string(BinaryPrefs::kExtension);
    std::optional<std::string> backup = engine::Files::KeepAside(engine::FileRoot::Data, file);
    engine::Log::Error("TimeManager: \"{}\" holds no readable value; using the default{}", file,
                       backup ? fmt::format(", the file kept as \"{}\"", *backup) : std::string());
    return std::nullopt;
}

// One more, staying at the largest int rather than overflowing.
void Increment(std::string_view key)
{
    const int count = ReadStored<int>(key).value_or(0);
    BinaryPrefs::SetInt(key, count < std::numeric_limits<int>::max() ? count + 1 : count);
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
    const bool firstLaunch =
        !BinaryPrefs::HasKey(kLastDayKey, true) && !BinaryPrefs::HasKey(kLastDayKey, false);
    const std::optional<double> lastDay = ReadStored<double>(kLastDayKey);
    if (lastDay && !engine::DateTime::IsOADateInRange(*lastDay))
        engine::Log::Error("TimeManager: the last day {} is not a date; counting today as the same day",
                           *lastDay);
    // A last day that cannot be read is not a new day: only the date is lost, and it is set to today.
    const bool knownDay = lastDay && engine::DateTime::IsOADateInRange(*lastDay);
    const bool newDay = firstLaunch || (knownDay && !IsSameCalendarDay(engine::DateTime::FromOADate(*lastDay),
                                                                       engine::WallClock::Now()));
    if (!newDay && !knownDay)
        SetLastDayToNow();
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
