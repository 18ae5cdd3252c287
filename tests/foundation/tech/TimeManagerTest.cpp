/*
 * Checks a component that counts days, sessions and sessions per day, and keeps the counts in
 * BinaryPrefs between launches. Launch plays one full run: it fixes the clock, creates the
 * manager, reads its counters, shuts the runtime down so they are saved, then clears memory.
 * Repeated calls in a test therefore build on the files left by earlier ones. Other tests damage
 * or overwrite those stored values to see how the next launch copes.
 */
#include "foundation/tech/TimeManager.h"

#include "engine/core/AssetSource.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/WallClock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "foundation/tech/BinaryPrefs.h"
#include "tests/foundation/tech/TechFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace foundation::testing
{
namespace
{
using engine::DateTime;
using engine::GameObject;
using engine::Runtime;
using engine::WallClock;
using TavrinPackages::Tech::BinaryPrefs::BinaryPrefs;
using TavrinPackages::Tech::Times::TimeManager;

// The three counters in the order days, sessions, sessions today, so one comparison checks them
// together.
struct Counts
{
    int days;
    int sessions;
    int daily;
    bool operator==(const Counts&) const = default;
};

// GoogleTest finds this function by argument lookup and prints a mismatch as 2/3/1 instead of raw
// bytes.
void PrintTo(const Counts& c, std::ostream* os)
{
    *os << c.days << "/" << c.sessions << "/" << c.daily;
}

class TimeManagerTest : public TechFixture
{
protected:
    void SetUp() override
    {
        TechFixture::SetUp();
        // A nonzero offset makes the local date differ from the UTC date for two hours each day,
        // which shows which of them the counters follow.
        WallClock::SetLocalOffset(engine::TimeSpan::FromHours(2));
    }
    // A launch at the given local time: the manager wakes, then the game quits (which saves).
    Counts Launch(DateTime local)
    {
        // The fixed clock takes UTC. Local 00:01 on 11 March is set as 22:01 on 10 March, so a
        // manager that compared UTC dates would miss the new day.
        WallClock::UseFixed(local - engine::TimeSpan::FromHours(2));
        TimeManager* manager = GameObject::Create("TimeManager").AddComponent<TimeManager>();
        // Copied out now, because the manager does not outlive the shutdown.
        const Counts counts{manager->DayCount(), manager->SessionCount(), manager->DailySessionCount()};
        // Shutdown has to come before Restart: it writes the counters, and Restart drops whatever
        // is only in memory.
        Runtime::Shutdown();
        Restart();
        return counts;
    }
};

TEST_F(TimeManagerTest, CountsDaysAndSessionsAcrossLaunches)
{
    EXPECT_EQ(Launch(DateTime(2026, 3, 10, 9, 0, 0)), (Counts{1, 1, 1}));
    EXPECT_EQ(Launch(DateTime(2026, 3, 10, 23, 59, 0)), (Counts{1, 2, 2}));
    // Only two minutes after the previous launch, but past local midnight: the day count rises to
    // 2, the total to 3, and the daily count starts again at 1.
    EXPECT_EQ(Launch(DateTime(2026, 3, 11, 0, 1, 0)), (Counts{2, 3, 1}));
    EXPECT_EQ(Launch(DateTime(2026, 3, 11, 8, 0, 0)), (Counts{2, 4, 2}));
}

TEST_F(TimeManagerTest, QuitLeavesTheFourFiles)
{
    Launch(DateTime(2026, 3, 10, 9, 0, 0));
    EXPECT_EQ(FileNames(), (std::vector<std::string>{
                               "TimeManager_DailySessionCount.tavrinsave", "TimeManager_DayCount.tavrinsave",
                               "TimeManager_LastDay.tavrinsave", "TimeManager_SessionCount.tavrinsave"}));
    // Read after the restart, so the value comes from disk. It is the local launch time, 9:00 and
    // not 7:00 UTC, as a day number with a fraction.
    EXPECT_DOUBLE_EQ(BinaryPrefs::GetDouble("TimeManager_LastDay", 0),
                     DateTime(2026, 3, 10, 9, 0, 0).ToOADate());
}

TEST_F(TimeManagerTest, ResetAndExternalDayIncrease)
{
    WallClock::UseFixed(DateTime(2026, 3, 10, 7, 0, 0));
    TimeManager* manager = GameObject::Create("TimeManager").AddComponent<TimeManager>();
    manager->IncreaseDayCountExternal();
    // An externally added day raises the day count and sets the daily count to 0, since no session
    // has started on that day yet; the session total is unchanged.
    EXPECT_EQ((Counts{manager->DayCount(), manager->SessionCount(), manager->DailySessionCount()}),
              (Counts{2, 1, 0}));
    manager->ResetValues();
    EXPECT_EQ((Counts{manager->DayCount(), manager->SessionCount(), manager->DailySessionCount()}),
              (Counts{1, 1, 1}));
}

TEST_F(TimeManagerTest, KeepsItsObjectAcrossSceneLoads)
{
    TimeManager* manager = GameObject::Create("TimeManager").AddComponent<TimeManager>();
    EXPECT_EQ(manager->GetGameObject().GetScene(), &Runtime::KeptScene());
}

TEST_F(TimeManagerTest, AnUnreadableCounterIsKeptAsideWithOneError)
{
    Launch(DateTime(2026, 3, 10, 9, 0, 0));
    // A second day makes the intact counters differ from fresh ones, so the test can tell kept
    // values from reset ones.
    Launch(DateTime(2026, 3, 11, 9, 0, 0));
    const std::vector<std::uint8_t> damaged = {0x00, 0x01, 0x02};
    WriteFile("TimeManager_SessionCount.tavrinsave", damaged);
    engine::LogCapture capture;

    // Only the damaged counter starts over. The day count stays 2 and the daily count goes on from
    // 1 to 2.
    EXPECT_EQ(Launch(DateTime(2026, 3, 11, 10, 0, 0)), (Counts{2, 1, 2}));

    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "TimeManager_SessionCount.tavrinsave"), 2);
    // The damaged bytes are preserved under a new name instead of being lost when the counter is
    // saved again.
    EXPECT_EQ(ReadFile("TimeManager_SessionCount.tavrinsave.corrupt"), damaged);
}

TEST_F(TimeManagerTest, ABadLastDayCountsNoNewDay)
{
    // None of these converts to a calendar date: the first is not a number, and the others lie far
    // outside the supported years; -1e9 days is more than two million years back.
    for (double lastDay : {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e9})
    {
        SCOPED_TRACE(lastDay);
        Launch(DateTime(2026, 3, 10, 9, 0, 0));
        BinaryPrefs::SetDouble("TimeManager_LastDay", lastDay);
        // The bad value must be on disk before Restart, or the next launch would read the good
        // one.
        BinaryPrefs::ForceSave();
        Restart();
        // Read from the store rather than assumed, because the loop's iterations share one data
        // folder.
        const int days = BinaryPrefs::GetInt("TimeManager_DayCount", 0);
        engine::LogCapture capture;

        EXPECT_EQ(Launch(DateTime(2026, 3, 10, 10, 0, 0)).days, days);
        EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
        // The launch replaces the bad value with its own time, so the following launch can compare
        // dates again.
        EXPECT_DOUBLE_EQ(BinaryPrefs::GetDouble("TimeManager_LastDay", 0),
                         DateTime(2026, 3, 10, 10, 0, 0).ToOADate());
    }
}

TEST_F(TimeManagerTest, CountersAtTheLargestIntStayThere)
{
    Launch(DateTime(2026, 3, 10, 9, 0, 0));
    for (std::string_view key :
         {TimeManager::kDayCountKey, TimeManager::kSessionCountKey, TimeManager::kDailySessionCountKey})
        BinaryPrefs::SetInt(key, INT_MAX);
    BinaryPrefs::ForceSave();
    Restart();

    // Adding one to INT_MAX would overflow, which is undefined for signed integers, so the
    // counters stay where they are.
    EXPECT_EQ(Launch(DateTime(2026, 3, 10, 10, 0, 0)), (Counts{INT_MAX, INT_MAX, INT_MAX}));
    // A new day still resets the daily count to 1, while the other two remain at the limit.
    EXPECT_EQ(Launch(DateTime(2026, 3, 11, 10, 0, 0)), (Counts{INT_MAX, INT_MAX, 1}));
}

} // namespace
} // namespace foundation::testing
