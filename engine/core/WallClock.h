#pragma once

#include "engine/core/DateTime.h"

namespace engine
{

// The calendar clock the game reads (refill timers, daily counters), apart from the frame clocks in Time.
//
// Two sources:
// - System (the default): the machine's real-time clock, to the 100 ns tick, and the machine's UTC offset for
//   each instant (daylight saving included, through localtime_r).
// - Fixed (UseFixed): the clock reads utcStart plus the sum of the seconds passed to Advance since. The
// runtime
//   calls Advance with each frame's unscaled time in a seeded headless run, so two runs with one seed read
//   the same dates frame by frame. Nothing else moves a fixed clock.
//
// The local offset: SetLocalOffset pins it (tests, headless runs); while unpinned it is the machine's with
// the system clock and 0 with a fixed clock. DateTime::ToLocalTime / ToUniversalTime / FromBinary use the
// same offset.
//
// Single-threaded, like the rest of the runtime: call from the main thread.
class WallClock
{
public:
    // Local time, Local kind.
    static DateTime Now();
    // Universal time, Utc kind.
    static DateTime UtcNow();

    // Back to the machine's clock. A pinned local offset stays pinned.
    static void UseSystem();
    // From now on the clock reads utcStart + the seconds advanced. utcStart's ticks are read as UTC whatever
    // its kind.
    static void UseFixed(DateTime utcStart);
    // Moves a fixed clock forward by seconds (>= 0, unscaled); ignored while the system clock is in use.
    static void Advance(double seconds);
    static bool IsFixed();

    static void SetLocalOffset(TimeSpan offset);
    // Unpins the local offset (back to the default of the current source).
    static void ClearLocalOffset();
    // The offset from UTC to local time at the UTC instant given.
    static TimeSpan LocalOffsetAt(DateTime utc);

    // System clock, offset unpinned.
    static void ResetForTests();
};

} // namespace engine
