/*
 * Tests the engine's DateTime and TimeSpan against known dates, tick counts and text forms, and
 * over the whole calendar from year 1 to 9999. The fixture resets engine state around each of its
 * tests and pins the local offset to zero; tests about local time then pin another one before
 * converting. Equality of dates compares ticks and not the kind, so the kind is checked separately
 * where it matters. Three ways of failing are told apart: bad arguments throw std::logic_error,
 * bad stored numbers are logged and read as MinValue, and bad text makes the parser return false.
 */
#include "engine/core/DateTime.h"

#include "engine/core/Log.h"
#include "engine/core/TestReset.h"
#include "engine/core/WallClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine
{
namespace
{
// Every test pins the local offset so that results do not depend on the machine's time zone.
class DateTimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAllForTests();
        // Set after the reset, so the pin holds whatever the reset does to the clock. With a zero
        // offset local time equals UTC, until a test pins something else.
        WallClock::SetLocalOffset(TimeSpan());
    }
    void TearDown() override { ResetAllForTests(); }
};

struct KnownTicks
{
    DateTime date;
    int64_t ticks;
};

TEST_F(DateTimeTest, TicksOfKnownDates)
{
    // A tick is 100 nanoseconds, counted from 0001-01-01, so the one-millisecond case is 10'000
    // ticks above the one before it. The last case lies 9'999 below the maximum because kMaxTicks
    // is the final tick of that last millisecond.
    const KnownTicks cases[] = {
        {DateTime(1, 1, 1), 0},
        {DateTime(1899, 12, 30), 599'264'352'000'000'000},
        {DateTime(1970, 1, 1), 621'355'968'000'000'000},
        {DateTime(2000, 1, 1), 630'822'816'000'000'000},
        {DateTime(2000, 1, 1, 0, 0, 0, 1), 630'822'816'000'010'000},
        {DateTime(9999, 12, 31, 23, 59, 59, 999), DateTime::kMaxTicks - 9'999},
    };
    for (const KnownTicks& known : cases)
        EXPECT_EQ(known.date.Ticks(), known.ticks) << known.date.ToString();
}

struct CalendarCase
{
    int year, month, day;
    int dayOfYear;
    DayOfWeek dayOfWeek;
};

// A 400-year cycle has 146,097 days, one more than four centuries of 36,524. Dividing by centuries
// therefore puts the cycle's last day, such as 2000-12-31, into a fifth century unless that case
// is handled.
TEST_F(DateTimeTest, CalendarPartsOfKnownDates)
{
    // Includes the last day of a 400-year cycle and leap-year ends, where day counting slips first.
    const CalendarCase cases[] = {
        {1, 1, 1, 1, DayOfWeek::Monday},         {400, 12, 31, 366, DayOfWeek::Sunday},
        {1600, 12, 31, 366, DayOfWeek::Sunday},  {1900, 3, 1, 60, DayOfWeek::Thursday},
        {2000, 1, 1, 1, DayOfWeek::Saturday},    {2000, 12, 31, 366, DayOfWeek::Sunday},
        {2023, 3, 15, 74, DayOfWeek::Wednesday}, {2024, 2, 29, 60, DayOfWeek::Thursday},
        {9999, 12, 31, 365, DayOfWeek::Friday},
    };
    for (const CalendarCase& c : cases)
    {
        // A time other than midnight shows that the hours do not disturb the date parts, and gives
        // Date() something to strip.
        const DateTime date(c.year, c.month, c.day, 13, 14, 15, 16);
        SCOPED_TRACE(date.ToString());
        EXPECT_EQ(date.Year(), c.year);
        EXPECT_EQ(date.Month(), c.month);
        EXPECT_EQ(date.Day(), c.day);
        EXPECT_EQ(date.DayOfYear(), c.dayOfYear);
        EXPECT_EQ(date.DayOfWeek(), c.dayOfWeek);
        EXPECT_EQ(date.Hour(), 13);
        EXPECT_EQ(date.Minute(), 14);
        EXPECT_EQ(date.Second(), 15);
        EXPECT_EQ(date.Millisecond(), 16);
        EXPECT_EQ(date.Date(), DateTime(c.year, c.month, c.day));
    }
}

// Walks the calendar one day at a time beside a counter that grows by one day's ticks, so a gap, a
// repeated day or a wrong month length makes the two part. The parts are read back at each step to
// test the opposite direction.
TEST_F(DateTimeTest, EveryDayOfTheCalendarReadsBackItsParts)
{
    int64_t expectedTicks = 0;
    for (int year = 1; year <= 9999; ++year)
    {
        for (int month = 1; month <= 12; ++month)
        {
            for (int day = 1; day <= DateTime::DaysInMonth(year, month); ++day)
            {
                const DateTime date(year, month, day);
                // ASSERT stops at the first mismatch. One slipped day would shift each later one
                // too, and the loop covers more than three million days.
                ASSERT_EQ(date.Ticks(), expectedTicks) << year << "-" << month << "-" << day;
                ASSERT_TRUE(date.Year() == year && date.Month() == month && date.Day() == day)
                    << year << "-" << month << "-" << day << " read back as " << date.ToString();
                expectedTicks += TimeSpan::kTicksPerDay;
            }
        }
    }
    // After the last day the counter stands at the midnight following 9999-12-31, which is one
    // tick past the largest valid value.
    EXPECT_EQ(expectedTicks, DateTime::kMaxTicks + 1);
}

// Covers the three parts of the Gregorian rule: 2024 divides by 4, 1900 and 2100 by 100 but not
// 400, and 2000 by 400. The rule also reaches back to the first years, so year 4 is a leap year
// and year 1 is not.
TEST_F(DateTimeTest, LeapYearsAndMonthLengths)
{
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_TRUE(DateTime::IsLeapYear(2024));
    EXPECT_TRUE(DateTime::IsLeapYear(4));
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_FALSE(DateTime::IsLeapYear(2100));
    EXPECT_FALSE(DateTime::IsLeapYear(2023));
    EXPECT_FALSE(DateTime::IsLeapYear(1));

    EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DateTime::DaysInMonth(2023, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2023, 4), 30);
    EXPECT_EQ(DateTime::DaysInMonth(2023, 12), 31);
}

// Each throwing case puts one value just outside its range and leaves the others valid. Neither
// hour 24 nor a leap second 60 is accepted, and whether day 29 is valid depends on the year.
TEST_F(DateTimeTest, OutOfRangePartsAreCallerErrors)
{
    EXPECT_THROW(DateTime(2023, 2, 29), std::logic_error);
    EXPECT_THROW(DateTime(0, 1, 1), std::logic_error);
    EXPECT_THROW(DateTime(10000, 1, 1), std::logic_error);
    EXPECT_THROW(DateTime(2023, 13, 1), std::logic_error);
    EXPECT_THROW(DateTime(2023, 4, 31), std::logic_error);
    EXPECT_THROW(DateTime(2023, 1, 1, 24), std::logic_error);
    EXPECT_THROW(DateTime(2023, 1, 1, 0, 60), std::logic_error);
    EXPECT_THROW(DateTime(2023, 1, 1, 0, 0, 60), std::logic_error);
    EXPECT_THROW(DateTime(2023, 1, 1, 0, 0, 0, 1000), std::logic_error);
    // The braces make the argument an int64_t, so this is the constructor that takes ticks.
    EXPECT_THROW(DateTime(int64_t{-1}), std::logic_error);
    EXPECT_THROW(DateTime(DateTime::kMaxTicks + 1), std::logic_error);
    EXPECT_NO_THROW(DateTime(2024, 2, 29, 23, 59, 59, 999));
}

struct MonthCase
{
    DateTime start;
    int months;
    DateTime expected;
};

// Months are counted first and the day is then cut to the length of the month reached, so 31
// January plus one gives 28 or 29 February. Going back 25 months from January 2023 is three years
// back and eleven months forward, December 2020; division that rounds toward zero would get that
// year wrong.
TEST_F(DateTimeTest, AddMonthsClampsTheDayAndKeepsTheTime)
{
    const MonthCase cases[] = {
        {DateTime(2023, 1, 31, 10, 30), 1, DateTime(2023, 2, 28, 10, 30)},
        {DateTime(2024, 1, 31, 10, 30), 1, DateTime(2024, 2, 29, 10, 30)},
        {DateTime(2024, 3, 31), -1, DateTime(2024, 2, 29)},
        {DateTime(2023, 5, 31), 1, DateTime(2023, 6, 30)},
        {DateTime(2023, 12, 15), 1, DateTime(2024, 1, 15)},
        {DateTime(2023, 1, 15), -1, DateTime(2022, 12, 15)},
        {DateTime(2023, 1, 31), 13, DateTime(2024, 2, 29)},
        {DateTime(2023, 1, 31), -25, DateTime(2020, 12, 31)},
        {DateTime(2023, 8, 8), 0, DateTime(2023, 8, 8)},
    };
    for (const MonthCase& c : cases)
        EXPECT_EQ(c.start.AddMonths(c.months), c.expected)
            << c.start.ToString() << " + " << c.months << " months gave "
            << c.start.AddMonths(c.months).ToString();
}

// 29 February becomes the 28th when the target year has no leap day, and stays when it has one, as
// in 2028 and 1924.
TEST_F(DateTimeTest, AddYearsClampsFebruaryTheTwentyNinth)
{
    const DateTime leapDay(2024, 2, 29, 8, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(leapDay.AddYears(1), DateTime(2025, 2, 28, 8, 0));
    EXPECT_EQ(leapDay.AddYears(4), DateTime(2028, 2, 29, 8, 0));
    EXPECT_EQ(leapDay.AddYears(-100), DateTime(1924, 2, 29, 8, 0));
    // Checked apart from the date, because the comparisons above would pass with a different kind.
    EXPECT_EQ(leapDay.AddYears(1).Kind(), DateTimeKind::Utc);
}

// Each case steps just outside years 1 to 9999: December 9999 plus a month and 2000 plus 8000
// years both reach year 10000, while January of year 1 minus a month reaches year 0. NaN has no
// tick count at all, so it is refused as well.
TEST_F(DateTimeTest, CalendarArithmeticLeavingTheRangeIsACallerError)
{
    EXPECT_THROW(DateTime(9999, 12, 1).AddMonths(1), std::logic_error);
    EXPECT_THROW(DateTime(1, 1, 31).AddMonths(-1), std::logic_error);
    EXPECT_THROW(DateTime(2000, 1, 1).AddYears(8000), std::logic_error);
    EXPECT_THROW(DateTime(1, 1, 1).AddTicks(-1), std::logic_error);
    EXPECT_THROW(DateTime::MaxValue().AddMilliseconds(1), std::logic_error);
    EXPECT_THROW(DateTime(2000, 1, 1).AddDays(std::nan("")), std::logic_error);
}

TEST_F(DateTimeTest, AddingFractionsRoundsToTheTick)
{
    const DateTime start(2023, 3, 15, 23, 0, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(start.AddDays(1.5), DateTime(2023, 3, 17, 11, 0));
    // 23:00 plus an hour and a quarter runs past midnight, so the date has to move on as well.
    EXPECT_EQ(start.AddHours(1.25), DateTime(2023, 3, 16, 0, 15));
    EXPECT_EQ(start.AddMinutes(-0.5), DateTime(2023, 3, 15, 22, 59, 30));
    EXPECT_EQ(start.AddSeconds(0.001), DateTime(2023, 3, 15, 23, 0, 0, 1));
    // 1e-7 seconds is exactly one tick. The 0.00004 milliseconds on the next line is 0.4 of a
    // tick, which rounds to nothing.
    EXPECT_EQ(start.AddSeconds(1e-7).Ticks() - start.Ticks(), 1);
    EXPECT_EQ(start.AddMilliseconds(0.00004).Ticks(), start.Ticks());
    EXPECT_EQ(start.AddTicks(5).Ticks(), start.Ticks() + 5);
    EXPECT_EQ(start.AddDays(1).Kind(), DateTimeKind::Local);
}

// 2024 is a leap year, so half of the 28th and the whole of the 29th lie between the two dates,
// which makes 1.5 days. The sign follows the order of the operands.
TEST_F(DateTimeTest, DifferenceAndSpanArithmetic)
{
    const DateTime a(2024, 3, 1);
    const DateTime b(2024, 2, 28, 12, 0);
    const TimeSpan difference = a - b;
    EXPECT_DOUBLE_EQ(difference.TotalDays(), 1.5);
    EXPECT_EQ(b + difference, a);
    EXPECT_EQ(a - difference, b);
    EXPECT_EQ((b - a).Ticks(), -difference.Ticks());
}

// Two dates with the same ticks are equal even when their kinds would make them different moments,
// so code that mixes kinds has to convert before comparing.
TEST_F(DateTimeTest, ComparisonsIgnoreTheKind)
{
    const DateTime utc(630'822'816'000'000'000, DateTimeKind::Utc);
    const DateTime local(630'822'816'000'000'000, DateTimeKind::Local);
    EXPECT_EQ(utc, local);
    EXPECT_LT(DateTime(2000, 1, 1), DateTime(2000, 1, 1, 0, 0, 0, 1));
    EXPECT_GT(DateTime(2000, 1, 2, 0, 0, 0, 0, DateTimeKind::Utc),
              DateTime(2000, 1, 1, 0, 0, 0, 0, DateTimeKind::Local));
}

TEST(TimeSpanTest, FactoriesTotalsAndComponents)
{
    EXPECT_EQ(TimeSpan::FromDays(1).Ticks(), TimeSpan::kTicksPerDay);
    EXPECT_EQ(TimeSpan::FromHours(1.5), TimeSpan::FromMinutes(90));
    EXPECT_EQ(TimeSpan::FromSeconds(2.5), TimeSpan::FromMilliseconds(2500));
    // 0.6 of a tick rounds up to one.
    EXPECT_EQ(TimeSpan::FromMilliseconds(0.00006).Ticks(), 1);
    EXPECT_DOUBLE_EQ(TimeSpan::FromHours(36).TotalDays(), 1.5);
    EXPECT_DOUBLE_EQ(TimeSpan::FromMinutes(1).TotalHours(), 1.0 / 60.0);
    EXPECT_DOUBLE_EQ(TimeSpan::FromSeconds(90).TotalMinutes(), 1.5);
    EXPECT_DOUBLE_EQ(TimeSpan::FromMilliseconds(1500).TotalSeconds(), 1.5);
    EXPECT_DOUBLE_EQ(TimeSpan(15'000).TotalMilliseconds(), 1.5);

    const TimeSpan span = TimeSpan::FromDays(2) + TimeSpan::FromHours(3) + TimeSpan::FromMinutes(4) +
                          TimeSpan::FromSeconds(5) + TimeSpan::FromMilliseconds(6);
    // The parts are what remains after the larger units are taken out, not totals: Hours() is 3
    // here, although the whole span is about 51 hours.
    EXPECT_EQ(span.Days(), 2);
    EXPECT_EQ(span.Hours(), 3);
    EXPECT_EQ(span.Minutes(), 4);
    EXPECT_EQ(span.Seconds(), 5);
    EXPECT_EQ(span.Milliseconds(), 6);

    // Parts of a negative span are cut toward zero and each carries the sign: -26.5 hours is -1
    // day, -2 hours and -30 minutes, which add up to the span again. Rounding down would give -2
    // days and a positive 21.5 hours.
    const TimeSpan negative = -TimeSpan::FromHours(26.5);
    EXPECT_EQ(negative.Days(), -1);
    EXPECT_EQ(negative.Hours(), -2);
    EXPECT_EQ(negative.Minutes(), -30);
    EXPECT_LT(negative, TimeSpan());
}

// A billion days is about 8.6e20 ticks, beyond the 9.2e18 a signed 64-bit count can hold. Infinity
// and NaN have no tick count either, and converting them to an integer without a check is
// undefined in C++.
TEST(TimeSpanTest, UnrepresentableValuesAreCallerErrors)
{
    EXPECT_THROW(TimeSpan::FromSeconds(std::numeric_limits<double>::infinity()), std::logic_error);
    EXPECT_THROW(TimeSpan::FromDays(1e9), std::logic_error);
    EXPECT_THROW(TimeSpan::FromHours(std::nan("")), std::logic_error);
}

struct OADateCase
{
    double oaDate;
    DateTime date;
};

TEST_F(DateTimeTest, OleAutomationDatesBothWays)
{
    // Day 0 is 1899-12-30. Adding -2.75 days to it directly would land on 27 December at 06:00;
    // the format means 28 December at 18:00. The last two rows lie on the first and last days the
    // format accepts.
    const OADateCase cases[] = {
        {0.0, DateTime(1899, 12, 30)},
        {2.5, DateTime(1900, 1, 1, 12, 0)},
        {45000.0, DateTime(2023, 3, 15)},
        {45000.75, DateTime(2023, 3, 15, 18, 0)},
        {1.0, DateTime(1899, 12, 31)},
        // Negative: whole days backward, the fraction forward from that day's midnight.
        {-1.25, DateTime(1899, 12, 29, 6, 0)},
        {-2.75, DateTime(1899, 12, 28, 18, 0)},
        {-1.0, DateTime(1899, 12, 29)},
        {-657434.0, DateTime(100, 1, 1)},
        {2958465.5, DateTime(9999, 12, 31, 12, 0)},
    };
    for (const OADateCase& c : cases)
    {
        EXPECT_EQ(DateTime::FromOADate(c.oaDate), c.date)
            << c.oaDate << " read as " << DateTime::FromOADate(c.oaDate).ToString();
        EXPECT_DOUBLE_EQ(c.date.ToOADate(), c.oaDate) << c.date.ToString();
    }
}

TEST_F(DateTimeTest, OleAutomationDatesRoundToTheMillisecond)
{
    const DateTime withMilliseconds(2023, 3, 15, 10, 20, 30, 123);
    const double oaDate = withMilliseconds.ToOADate();
    // 10:20:30.123 is 37,230.123 seconds, and divided by 86,400 that gives the fraction .4309042.
    EXPECT_NEAR(oaDate, 45000.43090420139, 1e-10);
    EXPECT_EQ(DateTime::FromOADate(oaDate), withMilliseconds);
    // Less than a millisecond more is dropped on the way out.
    EXPECT_DOUBLE_EQ(withMilliseconds.AddTicks(9'999).ToOADate(), oaDate);
    // A value a third of a millisecond short of the next one rounds to it on the way in.
    EXPECT_EQ(DateTime::FromOADate(45000.0 + 0.00067 / 86400.0), DateTime(2023, 3, 15, 0, 0, 0, 1));
    // -0.5 is day 0 at noon, the same instant as 0.5.
    EXPECT_EQ(DateTime::FromOADate(-0.5), DateTime(1899, 12, 30, 12, 0));
    // Two numbers stand for each time of day within day 0, and writing picks the positive one, so
    // -0.5 does not come back as itself.
    EXPECT_DOUBLE_EQ(DateTime::FromOADate(-0.5).ToOADate(), 0.5);
}

TEST_F(DateTimeTest, OleAutomationSpecialAndInvalidValues)
{
    // MinValue is an exception: it lies far below the format's first year, 100, yet gives 0.0
    // where an ordinary date such as one in year 50 throws.
    EXPECT_DOUBLE_EQ(DateTime::MinValue().ToOADate(), 0.0);
    // A bare time of day (within the first day) is taken as that time on day 0.
    EXPECT_DOUBLE_EQ(DateTime(TimeSpan::FromHours(6).Ticks()).ToOADate(), 0.25);
    EXPECT_THROW(DateTime(50, 1, 1).ToOADate(), std::logic_error);

    // The two whole numbers are the first days outside the range on either side: 2958466 is the
    // midnight after 9999-12-31, and -657435 is one day before 0100-01-01.
    for (double invalid : {std::nan(""), 2958466.0, -657435.0, 1e300})
    {
        // Created inside the loop, so each value has its own count of exactly one logged error.
        LogCapture capture;
        EXPECT_FALSE(DateTime::IsOADateInRange(invalid));
        EXPECT_EQ(DateTime::FromOADate(invalid), DateTime::MinValue()) << invalid;
        EXPECT_EQ(capture.Count(LogLevel::Error, "FromOADate"), 1) << invalid;
    }
    EXPECT_TRUE(DateTime::IsOADateInRange(2958465.999));
}

// The top two bits hold the kind and the lower 62 the ticks: no bits for unspecified, 0x4 in the
// top digit for UTC, 0x8 for local. A local time is stored as its UTC ticks, so at +02:00 the time
// 10:20:30.123 is saved as 08:20:30.123.
TEST_F(DateTimeTest, BinaryFormPerKind)
{
    const int64_t ticks = DateTime(2023, 3, 15, 10, 20, 30, 123).Ticks();

    const DateTime unspecified(ticks, DateTimeKind::Unspecified);
    EXPECT_EQ(unspecified.ToBinary(), ticks);

    const DateTime utc(ticks, DateTimeKind::Utc);
    EXPECT_EQ(static_cast<uint64_t>(utc.ToBinary()), static_cast<uint64_t>(ticks) | 0x4000000000000000ull);

    WallClock::SetLocalOffset(TimeSpan::FromHours(2));
    const DateTime local(ticks, DateTimeKind::Local);
    const uint64_t localBits = static_cast<uint64_t>(local.ToBinary());
    EXPECT_EQ(localBits & 0xC000000000000000ull, 0x8000000000000000ull);
    EXPECT_EQ(static_cast<int64_t>(localBits & 0x3FFFFFFFFFFFFFFFull),
              ticks - TimeSpan::FromHours(2).Ticks());

    // The offset is still +02:00 here, which the local value needs to come back with the same
    // ticks.
    for (const DateTime& date : {unspecified, utc, local})
    {
        const DateTime back = DateTime::FromBinary(date.ToBinary());
        EXPECT_EQ(back.Ticks(), date.Ticks());
        EXPECT_EQ(back.Kind(), date.Kind());
    }
}

// The saved form keeps the moment, not the clock reading: 12:00 at +02:00 is 10:00 UTC, which
// reads as 07:00 once the offset is -03:00.
TEST_F(DateTimeTest, BinaryLocalTimeIsReadInTheCurrentOffset)
{
    WallClock::SetLocalOffset(TimeSpan::FromHours(2));
    const int64_t saved = DateTime(2023, 3, 15, 12, 0, 0, 0, DateTimeKind::Local).ToBinary();
    WallClock::SetLocalOffset(TimeSpan::FromHours(-3));
    const DateTime read = DateTime::FromBinary(saved);
    EXPECT_EQ(read, DateTime(2023, 3, 15, 7, 0));
    EXPECT_EQ(read.Kind(), DateTimeKind::Local);
}

TEST_F(DateTimeTest, BinaryLocalTimeBeforeUtcDayOneRoundTrips)
{
    // Local 0001-01-01 01:00 at +02:00 is before the first UTC tick.
    WallClock::SetLocalOffset(TimeSpan::FromHours(2));
    // Taking two hours from 01:00 leaves the UTC count one hour below zero, so the stored form has
    // to carry a negative count that reading can turn back into the same local time.
    const DateTime early(1, 1, 1, 1, 0, 0, 0, DateTimeKind::Local);
    const DateTime back = DateTime::FromBinary(early.ToBinary());
    EXPECT_EQ(back, early);
    EXPECT_EQ(back.Kind(), DateTimeKind::Local);
}

TEST_F(DateTimeTest, BinaryValueWithTicksOutsideTheCalendarIsLoggedAndDefaulted)
{
    LogCapture capture;
    // All 62 tick bits are set, about 4.6e18 and well above kMaxTicks. The next line has the same
    // ticks marked as UTC, so the range check is tried with two kinds.
    EXPECT_EQ(DateTime::FromBinary(0x3FFFFFFFFFFFFFFF), DateTime::MinValue());
    EXPECT_EQ(DateTime::FromBinary(static_cast<int64_t>(0x7FFFFFFFFFFFFFFFull)), DateTime::MinValue());
    EXPECT_EQ(capture.Count(LogLevel::Error, "FromBinary"), 2);
}

TEST_F(DateTimeTest, LocalAndUniversalConversionsUseThePinnedOffset)
{
    WallClock::SetLocalOffset(TimeSpan::FromHours(-5));
    // At -05:00 this falls on the evening before, so the conversion has to change the date as well
    // as the hour.
    const DateTime utc(2023, 3, 15, 2, 0, 0, 0, DateTimeKind::Utc);
    const DateTime local = utc.ToLocalTime();
    EXPECT_EQ(local, DateTime(2023, 3, 14, 21, 0));
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.ToUniversalTime(), utc);
    EXPECT_EQ(local.ToUniversalTime().Kind(), DateTimeKind::Utc);
    // Converting to the kind it already has changes nothing.
    EXPECT_EQ(local.ToLocalTime(), local);
    EXPECT_EQ(utc.ToUniversalTime(), utc);
    // Unspecified is read as UTC by ToLocalTime and as local time by ToUniversalTime.
    const DateTime unspecified(2023, 3, 15, 2, 0);
    EXPECT_EQ(unspecified.ToLocalTime(), DateTime(2023, 3, 14, 21, 0));
    EXPECT_EQ(unspecified.ToUniversalTime(), DateTime(2023, 3, 15, 7, 0));
}

// The suffix tells the kinds apart: none for unspecified, Z for UTC, and the signed offset for
// local. TryParseIso8601 relies on it to restore the kind. Years are padded to four digits.
TEST_F(DateTimeTest, ToStringIsIsoWithMilliseconds)
{
    EXPECT_EQ(DateTime(2023, 3, 15, 10, 20, 30, 123).ToString(), "2023-03-15T10:20:30.123");
    EXPECT_EQ(DateTime(2023, 3, 15, 10, 20, 30, 123, DateTimeKind::Utc).ToString(),
              "2023-03-15T10:20:30.123Z");
    EXPECT_EQ(DateTime::MinValue().ToString(), "0001-01-01T00:00:00.000");
    EXPECT_EQ(DateTime::MaxValue().ToString(), "9999-12-31T23:59:59.999");
    // 330 minutes is 5 hours 30, a case where the minutes of the suffix are not zero.
    WallClock::SetLocalOffset(TimeSpan::FromMinutes(330));
    EXPECT_EQ(DateTime(2023, 3, 15, 10, 0, 0, 5, DateTimeKind::Local).ToString(),
              "2023-03-15T10:00:00.005+05:30");
    WallClock::SetLocalOffset(TimeSpan::FromHours(-3));
    EXPECT_EQ(DateTime(2023, 3, 15, 10, 0, 0, 0, DateTimeKind::Local).ToString(),
              "2023-03-15T10:00:00.000-03:00");
}

// Expected ticks and kind are separate fields, since comparing two dates would not notice a wrong
// kind.
struct ParseCase
{
    const char* text;
    int64_t ticks;
    DateTimeKind kind;
};

TEST_F(DateTimeTest, ParsesIso8601)
{
    WallClock::SetLocalOffset(TimeSpan::FromHours(1));
    const int64_t day = DateTime(2023, 3, 15).Ticks();
    const int64_t hour = TimeSpan::kTicksPerHour;
    const int64_t minute = TimeSpan::kTicksPerMinute;
    const int64_t second = TimeSpan::kTicksPerSecond;
    // Z keeps the time as UTC, while a numeric offset goes through UTC into local time:
    // 10:00+03:00 is 07:00 UTC and so 08:00 at +01:00, and 10:00-0130 is 11:30 UTC and so 12:30.
    // Digits finer than a tick are cut, not rounded: .123456789 is 1'234'567.89 ticks and gives
    // 1'234'567.
    const ParseCase cases[] = {
        {"2023-03-15", day, DateTimeKind::Unspecified},
        {"2023-03-15T10:20", day + 10 * hour + 20 * minute, DateTimeKind::Unspecified},
        {"2023-03-15 10:20:30", day + 10 * hour + 20 * minute + 30 * second, DateTimeKind::Unspecified},
        {"2023-03-15T10:20:30.5", day + 10 * hour + 20 * minute + 30 * second + second / 2,
         DateTimeKind::Unspecified},
        {"2023-03-15T10:20:30,25Z", day + 10 * hour + 20 * minute + 30 * second + second / 4,
         DateTimeKind::Utc},
        {"2023-03-15T00:00:00.123456789Z", day + 1'234'567, DateTimeKind::Utc},
        // An offset is converted to local time in the pinned +01:00.
        {"2023-03-15T10:00:00+03:00", day + 8 * hour, DateTimeKind::Local},
        {"2023-03-15T10:00:00-0130", day + 12 * hour + 30 * minute, DateTimeKind::Local},
        {"2023-03-15T10:00+01", day + 10 * hour, DateTimeKind::Local},
    };
    for (const ParseCase& c : cases)
    {
        DateTime parsed;
        ASSERT_TRUE(DateTime::TryParseIso8601(c.text, parsed)) << c.text;
        EXPECT_EQ(parsed.Ticks(), c.ticks) << c.text << " read as " << parsed.ToString();
        EXPECT_EQ(parsed.Kind(), c.kind) << c.text;
    }
}

TEST_F(DateTimeTest, RejectsMalformedIso8601AndLeavesTheOutputAlone)
{
    // The last two are well formed but leave the calendar once their offset is applied:
    // 23:00-02:00 on the final day is 01:00 UTC on the day after, and 00:00+01:00 on the first day
    // is 23:00 UTC on the day before.
    const char* invalid[] = {
        "",
        "2023-3-15",
        "2023-02-29",
        "0000-01-01",
        "2023-13-01",
        "2023-03-15T",
        "2023-03-15T10",
        "2023-03-15T25:00",
        "2023-03-15T10:60",
        "2023-03-15T10:20:30.",
        "2023-03-15T10:20:30Zjunk",
        "2023-03-15T10:20:30+2",
        "2023-03-15T10:20:30+24:00",
        "2023-03-15X10:20",
        "9999-12-31T23:00-02:00",
        "0001-01-01T00:00+01:00",
    };
    // Neither a default nor a date from the list, so a parser that writes its output before
    // failing is noticed.
    const DateTime untouched(1999, 9, 9);
    for (const char* text : invalid)
    {
        DateTime out = untouched;
        EXPECT_FALSE(DateTime::TryParseIso8601(text, out)) << text;
        EXPECT_EQ(out, untouched) << text;
    }
}

// At -03:30 the local case is 03:29:58.987 UTC on 1 March, so its round trip crosses the end of
// the month and back. The date has whole milliseconds, so the text loses nothing and equality can
// be exact.
TEST_F(DateTimeTest, ToStringParsesBackPerKind)
{
    WallClock::SetLocalOffset(TimeSpan::FromMinutes(-210));
    for (DateTimeKind kind : {DateTimeKind::Unspecified, DateTimeKind::Utc, DateTimeKind::Local})
    {
        const DateTime date(2024, 2, 29, 23, 59, 58, 987, kind);
        DateTime parsed;
        ASSERT_TRUE(DateTime::TryParseIso8601(date.ToString(), parsed)) << date.ToString();
        EXPECT_EQ(parsed, date) << date.ToString();
        EXPECT_EQ(parsed.Kind(), kind) << date.ToString();
    }
}

} // namespace
} // namespace engine
