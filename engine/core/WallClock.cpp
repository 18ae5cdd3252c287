/*
 * Supplies the current time, either from the system clock or from a chosen start that Advance
 * moves on. Both sources produce 100-nanosecond ticks, which UtcNow clamps to the range of
 * DateTime. The mode and the pinned local offset share one unlocked state but are set
 * independently: switching clocks keeps the pin.
 */
#include "engine/core/WallClock.h"

#include "engine/base/Assert.h"
#include "engine/core/TestReset.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>

namespace engine
{
namespace
{
struct ClockState
{
    bool fixed = false;
    int64_t fixedStartTicks = 0;
    // Sum of the seconds advanced since UseFixed; converted to ticks on each read so that many small frame
    // steps do not accumulate rounding.
    double advancedSeconds = 0.0;
    // Empty means no pin, which differs from a pinned offset of zero: that one overrides the
    // machine's time zone.
    std::optional<TimeSpan> pinnedOffset;
};

ClockState& State()
{
    static ClockState state;
    return state;
}

// Rounds towards negative infinity where plain division truncates towards zero: -15 by 10 gives
// -2, not -1, and -20 by 10 stays -2.
int64_t FloorDivide(int64_t value, int64_t divisor)
{
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

int64_t SystemUtcTicks()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const int64_t ticksSinceEpoch =
        std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
    return DateTime::kUnixEpochTicks + ticksSinceEpoch;
}

int64_t FixedUtcTicks(const ClockState& state)
{
    const double advancedTicks = std::round(state.advancedSeconds * TimeSpan::kTicksPerSecond);
    // The cap comes before the cast, because converting a double too large for int64_t is
    // undefined.
    const double room = static_cast<double>(DateTime::kMaxTicks - state.fixedStartTicks);
    return state.fixedStartTicks + static_cast<int64_t>(std::min(advancedTicks, room));
}

TimeSpan MachineOffsetAt(int64_t utcTicks)
{
    // Flooring puts an instant half a second before 1970 in second -1 rather than second 0.
    const std::time_t seconds = static_cast<std::time_t>(
        FloorDivide(utcTicks - DateTime::kUnixEpochTicks, TimeSpan::kTicksPerSecond));
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return TimeSpan();
    // tm_gmtoff is the offset in force at that instant, daylight saving included, so it can differ
    // between two dates.
    return TimeSpan(static_cast<int64_t>(local.tm_gmtoff) * TimeSpan::kTicksPerSecond);
}
} // namespace

DateTime WallClock::UtcNow()
{
    const ClockState& state = State();
    const int64_t ticks = state.fixed ? FixedUtcTicks(state) : SystemUtcTicks();
    return DateTime(std::clamp<int64_t>(ticks, 0, DateTime::kMaxTicks), DateTimeKind::Utc);
}

DateTime WallClock::Now()
{
    return UtcNow().ToLocalTime();
}

void WallClock::UseSystem()
{
    State().fixed = false;
}

// Clears the advanced seconds too, so a second call restarts exactly at its own start.
void WallClock::UseFixed(DateTime utcStart)
{
    ClockState& state = State();
    state.fixed = true;
    state.fixedStartTicks = utcStart.Ticks();
    state.advancedSeconds = 0.0;
}

void WallClock::Advance(double seconds)
{
    ENGINE_ASSERT(std::isfinite(seconds) && seconds >= 0.0,
                  fmt::format("WallClock::Advance: {} s; the clock only moves forward", seconds));
    ClockState& state = State();
    // Time passed in while the system clock is in use is dropped, not saved for a later UseFixed.
    if (state.fixed && std::isfinite(seconds) && seconds > 0.0)
        state.advancedSeconds += seconds;
}

bool WallClock::IsFixed()
{
    return State().fixed;
}

void WallClock::SetLocalOffset(TimeSpan offset)
{
    State().pinnedOffset = offset;
}

void WallClock::ClearLocalOffset()
{
    State().pinnedOffset.reset();
}

TimeSpan WallClock::LocalOffsetAt(DateTime utc)
{
    const ClockState& state = State();
    if (state.pinnedOffset)
        return *state.pinnedOffset;
    // Without a pin, a fixed clock uses offset zero, so its results don't depend on the machine's
    // time zone.
    if (state.fixed)
        return TimeSpan();
    return MachineOffsetAt(utc.Ticks());
}

void WallClock::ResetForTests()
{
    // A fresh state selects the system clock and also removes the pinned offset.
    State() = ClockState();
}
ENGINE_REGISTER_TEST_RESET(Engine, WallClock, &WallClock::ResetForTests);

} // namespace engine
