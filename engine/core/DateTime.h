#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine
{

// A signed length of time in ticks of 100 ns.
class TimeSpan
{
public:
    static constexpr int64_t kTicksPerMillisecond = 10'000;
    static constexpr int64_t kTicksPerSecond = 1'000 * kTicksPerMillisecond;
    static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : m_Ticks(ticks) {}

    // The From* factories round to the nearest tick (half away from zero). A value that is not finite or does
    // not fit in 64-bit ticks (about ±29,000 years) is a caller error.
    static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }
    static TimeSpan FromDays(double days);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMilliseconds(double milliseconds);

    constexpr int64_t Ticks() const { return m_Ticks; }
    double TotalDays() const;
    double TotalHours() const;
    double TotalMinutes() const;
    double TotalSeconds() const;
    double TotalMilliseconds() const;

    // Components, each with the sign of the span: -1 d 2 h 30 min gives Days() -1, Hours() -2, Minutes() -30.
    constexpr int Days() const { return static_cast<int>(m_Ticks / kTicksPerDay); }
    constexpr int Hours() const { return static_cast<int>(m_Ticks / kTicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(m_Ticks / kTicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(m_Ticks / kTicksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(m_Ticks / kTicksPerMillisecond % 1000); }

    constexpr TimeSpan operator-() const { return TimeSpan(-m_Ticks); }
    constexpr TimeSpan operator+(TimeSpan other) const { return TimeSpan(m_Ticks + other.m_Ticks); }
    constexpr TimeSpan operator-(TimeSpan other) const { return TimeSpan(m_Ticks - other.m_Ticks); }
    constexpr TimeSpan& operator+=(TimeSpan other)
    {
        m_Ticks += other.m_Ticks;
        return *this;
    }
    constexpr TimeSpan& operator-=(TimeSpan other)
    {
        m_Ticks -= other.m_Ticks;
        return *this;
    }
    // NOLINTNEXTLINE(modernize-use-nullptr): the check misreads a defaulted comparison (it has no pointer).
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    int64_t m_Ticks = 0;
};

// Whether a DateTime is universal time, local time, or not said. Only ToLocalTime, ToUniversalTime, ToBinary
// and ToString look at it; comparisons and arithmetic ignore it.
enum class DateTimeKind : uint8_t
{
    Unspecified = 0,
    Utc = 1,
    Local = 2,
};

enum class DayOfWeek : uint8_t
{
    Sunday = 0,
    Monday,
    Tuesday,
    Wednesday,
    Thursday,
    Friday,
    Saturday,
};

// An instant on the proleptic Gregorian calendar: ticks of 100 ns since 0001-01-01 00:00:00, up to
// 9999-12-31 23:59:59.9999999, with a kind. Default-constructed it is the minimum date, Unspecified.
//
// Local offsets: ToLocalTime and ToUniversalTime use WallClock's local offset (WallClock::SetLocalOffset pins
// it; otherwise the machine's offset for that instant, or 0 while a fixed clock is in use).
//
// Errors: a date part out of range or arithmetic that leaves the calendar's range is a caller error
// (ENGINE_ASSERT; the value is then clamped into range). Values read back from saved data (FromOADate,
// FromBinary) are content: out of range, they log one error and give the minimum date.
class DateTime
{
public:
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
    // Ticks of 1970-01-01 00:00:00, the start of the system clock's count.
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    // Ticks in [0, kMaxTicks].
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // Month 1..12, day 1..DaysInMonth, hour 0..23, minute and second 0..59, millisecond 0..999.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static constexpr DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(kMaxTicks); }

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    int64_t Ticks() const { return m_Ticks; }
    DateTimeKind Kind() const { return m_Kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    engine::DayOfWeek DayOfWeek() const;
    // 1 for January 1st, up to 366.
    int DayOfYear() const;
    // Midnight of the same day, same kind.
    DateTime Date() const;
    // The time since midnight.
    TimeSpan TimeOfDay() const;

    // The double-valued Add* calls round to the nearest tick, as TimeSpan's factories do.
    DateTime AddTicks(int64_t ticks) const;
    DateTime AddDays(double days) const;
    DateTime AddHours(double hours) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMilliseconds(double milliseconds) const;
    // Calendar months and years; the day is clamped to the length of the target month (Jan 31 + 1 month is
    // Feb 28 or 29), the time of day is kept.
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    // Utc or Unspecified read as UTC -> Local; Local stays as it is.
    DateTime ToLocalTime() const;
    // Local or Unspecified read as local -> Utc; Utc stays as it is.
    DateTime ToUniversalTime() const;

    // OLE automation date: days since 1899-12-30 00:00 as a double. For negative values the integer part
    // counts days backward while the fraction is still the time of day forward (-1.25 is 1899-12-29 06:00).
    // ToOADate truncates to the millisecond; the minimum date gives 0 and a date within its first day (a bare
    // time of day) is read as that time on 1899-12-30; other dates before 0100-01-01 are a caller error.
    double ToOADate() const;
    // Rounds to the nearest millisecond; the result is Unspecified. Valid range: 0100-01-01 up to but
    // excluding 10000-01-01 (-657435 < value < 2958466); outside it, or NaN: one logged error, minimum date.
    static DateTime FromOADate(double oaDate);
    static bool IsOADateInRange(double oaDate);

    // 64-bit form: the ticks in the low 62 bits, the kind in the top two (Unspecified 0, Utc
    // 0x4000000000000000, Local 0x8000000000000000). Local stores UTC ticks (two's complement in 62 bits, so
    // a local time near the minimum date survives) and FromBinary converts them back to local time with the
    // current local offset. FromBinary of a value whose ticks are out of range: one logged error, minimum
    // date.
    int64_t ToBinary() const;
    static DateTime FromBinary(int64_t data);

    // ISO 8601 with milliseconds: "2023-03-15T10:20:30.123"; Utc appends "Z", Local its offset ("+02:00").
    std::string ToString() const;
    // Reads "YYYY-MM-DD", optionally followed by 'T' (or a space) and "hh:mm", ":ss", ".fraction" (up to 7
    // digits are kept), then optionally "Z" (Utc) or "+hh:mm" / "-hh:mm" / "+hhmm" (converted to Local).
    // Without a zone the result is Unspecified. False, and `out` untouched, for anything else.
    static bool TryParseIso8601(std::string_view text, DateTime& out);

    friend TimeSpan operator-(const DateTime& a, const DateTime& b)
    {
        return TimeSpan(a.m_Ticks - b.m_Ticks);
    }
    friend DateTime operator+(const DateTime& date, TimeSpan span) { return date.AddTicks(span.Ticks()); }
    friend DateTime operator-(const DateTime& date, TimeSpan span) { return date.AddTicks(-span.Ticks()); }
    // Instants compare by ticks alone, whatever their kind.
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.m_Ticks == b.m_Ticks; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b)
    {
        return a.m_Ticks <=> b.m_Ticks;
    }

private:
    struct CivilDate
    {
        int year = 1;
        int month = 1;
        int day = 1;
        int dayOfYear = 1;
    };
    CivilDate Civil() const;
    DateTime AddSpan(TimeSpan span) const;

    int64_t m_Ticks = 0;
    DateTimeKind m_Kind = DateTimeKind::Unspecified;
};

} // namespace engine
