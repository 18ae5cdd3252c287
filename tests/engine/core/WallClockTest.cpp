/*
 * Checks a process-wide clock that either stands at a fixed instant and moves when told, or reads
 * the machine's clock. Each test starts after ResetAllForTests, picks a mode and compares UTC
 * time, local time or offset with values worked out by hand. Tests that involve the machine's time
 * zone change TZ through a scoped guard, because that setting belongs to the whole process and
 * would otherwise reach later tests.
 */
#include "engine/core/WallClock.h"

#include "engine/core/TestReset.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

namespace engine
{
namespace
{
class WallClockTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetAllForTests(); }
    void TearDown() override { ResetAllForTests(); }

    static const DateTime& Start()
    {
        static const DateTime start(2023, 3, 15, 10, 0, 0, 0, DateTimeKind::Utc);
        return start;
    }
};

// Sets the process time zone for one test and puts the previous one back.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        // The value is copied into a string because the pointer from getenv may stop being valid
        // once setenv changes the variable.
        if (const char* previous = std::getenv("TZ"))
            m_Previous = previous;
        setenv("TZ", zone, 1);
        // The C library keeps its own parsed copy of TZ, so it has to be told to read the variable
        // again.
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_Previous)
            setenv("TZ", m_Previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // A copy would restore the old zone a second time, possibly while another guard is active.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    // Empty when TZ was not set, which the destructor restores by unsetting it rather than by
    // setting an empty value.
    std::optional<std::string> m_Previous;
};

int64_t SystemNowTicks()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // A tick is 100 ns, hence the division of the nanosecond count by 100.
    return DateTime::kUnixEpochTicks +
           std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
}

TEST_F(WallClockTest, FixedClockStartsAtItsInstantAndAdvancesOnlyWhenTold)
{
    WallClock::UseFixed(Start());
    EXPECT_TRUE(WallClock::IsFixed());
    EXPECT_EQ(WallClock::UtcNow(), Start());
    EXPECT_EQ(WallClock::UtcNow().Kind(), DateTimeKind::Utc);
    // The second read shows that reading does not move the clock.
    EXPECT_EQ(WallClock::UtcNow(), Start());

    WallClock::Advance(1.5);
    EXPECT_EQ(WallClock::UtcNow(), DateTime(2023, 3, 15, 10, 0, 1, 500));
    WallClock::Advance(0.0);
    EXPECT_EQ(WallClock::UtcNow(), DateTime(2023, 3, 15, 10, 0, 1, 500));
}

TEST_F(WallClockTest, FixedClockDoesNotDriftOverManyFrames)
{
    WallClock::UseFixed(Start());
    for (int frame = 0; frame < 60 * 60 * 10; ++frame)
        WallClock::Advance(1.0 / 60.0);
    // One frame is 166666.67 ticks. Cutting each step to whole ticks would lose about 24000 ticks,
    // or 2.4 ms, over the 36000 frames, so the fraction has to be carried along.
    EXPECT_NEAR(static_cast<double>((WallClock::UtcNow() - Start()).Ticks()),
                600.0 * TimeSpan::kTicksPerSecond, 1.0);
    // Even one tick short would read 10:09:59.999, so these two checks are stricter than the
    // tolerance above.
    EXPECT_EQ(WallClock::UtcNow().Millisecond(), 0);
    EXPECT_EQ(WallClock::UtcNow().Minute(), 10);
}

TEST_F(WallClockTest, UsingAFixedClockAgainRestartsFromTheNewInstant)
{
    WallClock::UseFixed(Start());
    WallClock::Advance(30.0);
    const DateTime later(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
    WallClock::UseFixed(later);
    EXPECT_EQ(WallClock::UtcNow(), later);
}

TEST_F(WallClockTest, FixedClockLocalTimeUsesOffsetZeroUnlessPinned)
{
    // POSIX offsets count westward, so this zone is three hours ahead of UTC. If the fixed clock
    // used it, Now() would give 13:00 instead of 10:00.
    ScopedTimeZone zone("XXX-03:00");
    WallClock::UseFixed(Start());
    EXPECT_EQ(WallClock::Now(), Start());
    // The line above compares a local time with a UTC one and passes, so equality ignores the kind
    // and it needs its own check.
    EXPECT_EQ(WallClock::Now().Kind(), DateTimeKind::Local);

    WallClock::SetLocalOffset(TimeSpan::FromHours(2));
    EXPECT_EQ(WallClock::Now(), DateTime(2023, 3, 15, 12, 0));
    WallClock::ClearLocalOffset();
    EXPECT_EQ(WallClock::Now(), Start());
}

TEST_F(WallClockTest, AnOffsetPinnedBeforeUseFixedStaysPinned)
{
    WallClock::SetLocalOffset(TimeSpan::FromHours(-4));
    WallClock::UseFixed(Start());
    EXPECT_EQ(WallClock::Now(), DateTime(2023, 3, 15, 6, 0));
    // Switching the clock's mode leaves the pinned offset alone.
    WallClock::UseSystem();
    EXPECT_EQ(WallClock::LocalOffsetAt(Start()), TimeSpan::FromHours(-4));
}

TEST_F(WallClockTest, SystemClockReadsTheMachineClockAndIgnoresAdvance)
{
    WallClock::UseFixed(Start());
    WallClock::UseSystem();
    EXPECT_FALSE(WallClock::IsFixed());
    // Accepted without an error, but if it took effect the reading would lie an hour past the
    // upper bound below.
    WallClock::Advance(3600.0);
    const int64_t before = SystemNowTicks();
    const DateTime now = WallClock::UtcNow();
    const int64_t after = SystemNowTicks();
    EXPECT_EQ(now.Kind(), DateTimeKind::Utc);
    EXPECT_GE(now.Ticks(), before);
    EXPECT_LE(now.Ticks(), after);
}

TEST_F(WallClockTest, SystemLocalTimeFollowsTheMachineOffsetPerInstant)
{
    // Five hours behind UTC in winter and four in summer, so noon UTC becomes 7:00 in January and
    // 8:00 in July.
    ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
    const DateTime winter(2023, 1, 15, 12, 0, 0, 0, DateTimeKind::Utc);
    const DateTime summer(2023, 7, 15, 12, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(WallClock::LocalOffsetAt(winter), TimeSpan::FromHours(-5));
    EXPECT_EQ(WallClock::LocalOffsetAt(summer), TimeSpan::FromHours(-4));
    EXPECT_EQ(winter.ToLocalTime(), DateTime(2023, 1, 15, 7, 0));
    EXPECT_EQ(summer.ToLocalTime(), DateTime(2023, 7, 15, 8, 0));
    EXPECT_EQ(summer.ToLocalTime().ToUniversalTime(), summer);
    // Before 1970 too.
    EXPECT_EQ(DateTime(1960, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).ToLocalTime(),
              DateTime(1959, 12, 31, 19, 0));

    const DateTime utcNow = WallClock::UtcNow();
    const DateTime localNow = WallClock::Now();
    EXPECT_EQ(localNow.Kind(), DateTimeKind::Local);
    // The two readings are taken one after the other, so they differ from the exact offset by the
    // time between them; one second leaves room for that.
    EXPECT_NEAR(static_cast<double>((localNow - utcNow).Ticks() - WallClock::LocalOffsetAt(utcNow).Ticks()),
                0.0, static_cast<double>(TimeSpan::kTicksPerSecond));
}

TEST_F(WallClockTest, MovingTheClockBackIsACallerError)
{
    WallClock::UseFixed(Start());
    EXPECT_THROW(WallClock::Advance(-0.1), std::logic_error);
    // The rejected call must leave the instant untouched.
    EXPECT_EQ(WallClock::UtcNow(), Start());
}

} // namespace
} // namespace engine
