/*
 * Stores a date as one count of 100 ns ticks and derives everything else from it by integer
 * arithmetic. Constructors and parsing turn calendar parts into ticks through day-count formulas,
 * and Civil() reverses this for the getters, AddMonths and ToString. Arithmetic funnels into
 * AddTicks or AddMonths, which check the range before building a result. Conversions between local
 * time and UTC ask WallClock for the offset on each call, so their results depend on its current
 * setting. Caller errors assert and then fall back to a usable value, while bad saved data is
 * logged and bad text just returns false.
 */
#include "engine/core/DateTime.h"

#include "engine/base/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine
{
namespace
{
constexpr int64_t kMillisecondsPerDay = TimeSpan::kTicksPerDay / TimeSpan::kTicksPerMillisecond;
// 400 years hold 97 leap days: 400 * 365 + 97 = 146,097. A century has 24 of them, except the last
// in each cycle, which has 25 and so is one day longer than kDaysPer100Years.
constexpr int64_t kDaysPer400Years = 146'097;
constexpr int64_t kDaysPer100Years = 36'524;
constexpr int64_t kDaysPer4Years = 1'461;
constexpr int64_t kDaysPerYear = 365;

// 1899-12-30 00:00, day 0 of OLE automation dates.
constexpr int64_t kOADateEpochTicks = 599'264'352'000'000'000;
// 0100-01-01, the first date an OLE automation date can hold.
constexpr int64_t kOADateMinTicks = 31'241'376'000'000'000;
// Exclusive bounds of OLE automation dates (0100-01-01 and 10000-01-01 in days).
constexpr double kOADateLowerBound = -657'435.0;
constexpr double kOADateUpperBound = 2'958'466.0;

// The low 62 bits hold the ticks. kMaxTicks is below 2^62, so a date in range never reaches the
// two kind bits.
constexpr uint64_t kBinaryTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr uint64_t kBinaryUtcFlag = 0x4000'0000'0000'0000ull;
constexpr uint64_t kBinaryLocalFlag = 0x8000'0000'0000'0000ull;
constexpr int64_t kBinaryTicksCeiling = int64_t{1} << 62;

// Entry m - 1 is the number of days before month m, and entry m is the number up to its end. The
// thirteenth entry is the length of the year, which lets December be handled like the other
// months.
constexpr std::array<int, 13> kDaysBeforeMonth = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr std::array<int, 13> kDaysBeforeMonthLeap = {0,   31,  60,  91,  121, 152, 182,
                                                      213, 244, 274, 305, 335, 366};

const std::array<int, 13>& DaysBeforeMonthTable(int year)
{
    return DateTime::IsLeapYear(year) ? kDaysBeforeMonthLeap : kDaysBeforeMonth;
}

// Asserts that a date part lies in [low, high]; clamps it there so a handler that returns still gets a date.
int CheckedPart(int value, int low, int high, const char* partName)
{
    ENGINE_ASSERT(value >= low && value <= high,
                  fmt::format("DateTime: {} {} is outside [{}, {}]", partName, value, low, high));
    return std::clamp(value, low, high);
}

// Clamps without asserting, for results that an offset or rounding may push just past either end
// of the calendar. The DateTime constructor would report those as caller errors.
int64_t ClampTicks(int64_t ticks)
{
    return std::clamp<int64_t>(ticks, 0, DateTime::kMaxTicks);
}

// Counts the days from 0001-01-01 to January 1st of `year`, adding one for each leap year already
// completed. For 2001: 2000 * 365 + 500 - 20 + 5 = 730,485.
int64_t DaysBeforeYear(int year)
{
    const int64_t previous = year - 1;
    return previous * kDaysPerYear + previous / 4 - previous / 100 + previous / 400;
}

// Checks nothing itself: the month indexes the table directly, so callers must validate or clamp
// the parts first.
int64_t TicksOfDate(int year, int month, int day)
{
    const int64_t days = DaysBeforeYear(year) + DaysBeforeMonthTable(year)[month - 1] + (day - 1);
    return days * TimeSpan::kTicksPerDay;
}

TimeSpan SpanFromScaled(double value, int64_t ticksPerUnit)
{
    // Just inside the int64 range, so llround stays defined.
    constexpr double kLimit = 9.2e18;
    // The product is tested as a double before conversion, since llround has no defined result for
    // NaN, infinity or values beyond int64. Such input yields a zero span if the assert returns.
    const double ticks = value * static_cast<double>(ticksPerUnit);
    const bool representable = std::isfinite(ticks) && ticks > -kLimit && ticks < kLimit;
    ENGINE_ASSERT(representable,
                  fmt::format("TimeSpan: {} x {} ticks does not fit in 64-bit ticks", value, ticksPerUnit));
    return representable ? TimeSpan(std::llround(ticks)) : TimeSpan();
}

// Local offset at an instant given in local time: the offset at the UTC instant it stands for.
TimeSpan LocalOffsetAtLocalTicks(int64_t localTicks)
{
    // The offset depends on the UTC instant, which itself depends on the offset, so it is looked
    // up twice. If the offset goes from +1 h to +2 h at 01:00 UTC, local 01:30 first finds +2 h;
    // that puts the guess at 23:30 UTC the day before, where the second lookup finds the right +1
    // h.
    const TimeSpan firstGuess = WallClock::LocalOffsetAt(DateTime(localTicks, DateTimeKind::Utc));
    const int64_t utcGuess = ClampTicks(localTicks - firstGuess.Ticks());
    return WallClock::LocalOffsetAt(DateTime(utcGuess, DateTimeKind::Utc));
}

DateTime LocalFromUtcTicks(int64_t utcTicks)
{
    // Only the lookup uses clamped ticks. The sum starts from the unclamped value, so UTC ticks
    // one hour below 0 with a +2 h offset still give 01:00 on the first day.
    const TimeSpan offset = WallClock::LocalOffsetAt(DateTime(ClampTicks(utcTicks), DateTimeKind::Utc));
    return DateTime(ClampTicks(utcTicks + offset.Ticks()), DateTimeKind::Local);
}

std::string FormatOffset(TimeSpan offset)
{
    // The sign is taken apart from the digits because an offset such as -00:30 has zero hours and
    // would otherwise lose it. For -5 h 30 min, 330 minutes split into 05 and 30.
    const char sign = offset.Ticks() < 0 ? '-' : '+';
    const int64_t minutes = std::abs(offset.Ticks()) / TimeSpan::kTicksPerMinute;
    return fmt::format("{}{:02}:{:02}", sign, minutes / 60, minutes % 60);
}

// A left-to-right reader of fixed-width ISO 8601 fields.
class IsoReader
{
public:
    explicit IsoReader(std::string_view text) : m_Text(text) {}

    bool AtEnd() const { return m_Position >= m_Text.size(); }
    // The '\0' at the end matches no digit or separator, so the reading methods fail there without
    // a bounds check of their own.
    char Peek() const { return AtEnd() ? '\0' : m_Text[m_Position]; }

    bool Skip(char expected)
    {
        if (Peek() != expected)
            return false;
        ++m_Position;
        return true;
    }

    // Needs exactly `digits` digits. On failure the position has already moved past those that
    // were read, so the caller has to give up rather than try another format.
    bool Number(int digits, int& value)
    {
        value = 0;
        for (int i = 0; i < digits; ++i)
        {
            if (!IsDigit(Peek()))
                return false;
            value = value * 10 + (m_Text[m_Position++] - '0');
        }
        return true;
    }

    // One or more digits after the decimal point, as ticks (digits beyond the seventh are dropped).
    bool FractionTicks(int64_t& ticks)
    {
        if (!IsDigit(Peek()))
            return false;
        ticks = 0;
        // The scale drops tenfold before each digit: the first is worth 1,000,000 ticks, the
        // seventh 1, and from the eighth on the scale is 0. So ".5" gives 5,000,000 ticks, and a
        // long fraction cannot overflow.
        int64_t scale = TimeSpan::kTicksPerSecond;
        while (IsDigit(Peek()))
        {
            scale /= 10;
            ticks += (m_Text[m_Position++] - '0') * scale;
        }
        return true;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    std::string_view m_Text;
    size_t m_Position = 0;
};

bool ReadTimeOfDay(IsoReader& reader, int64_t& ticks)
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    int64_t fraction = 0;
    if (!reader.Number(2, hour) || !reader.Skip(':') || !reader.Number(2, minute))
        return false;
    // Seconds are optional, and a fraction is only looked for after them. A decimal point or comma
    // with no digit behind it fails the whole read.
    if (reader.Skip(':'))
    {
        if (!reader.Number(2, second))
            return false;
        if ((reader.Skip('.') || reader.Skip(',')) && !reader.FractionTicks(fraction))
            return false;
    }
    // The upper limits exclude 24:00 and a leap second written as :60, so the result stays below
    // one day.
    if (hour > 23 || minute > 59 || second > 59)
        return false;
    ticks = hour * TimeSpan::kTicksPerHour + minute * TimeSpan::kTicksPerMinute +
            second * TimeSpan::kTicksPerSecond + fraction;
    return true;
}

// Reads "+hh:mm", "-hh:mm", "+hhmm" or "+hh" into a signed offset.
bool ReadOffset(IsoReader& reader, TimeSpan& offset)
{
    const bool negative = reader.Peek() == '-';
    if (!reader.Skip('+') && !reader.Skip('-'))
        return false;
    int hours = 0;
    int minutes = 0;
    if (!reader.Number(2, hours))
        return false;
    // Minutes may be left out only when the text ends right after the hours. "+02" passes, but
    // "+02:" and "+02x" fail because two digits must follow.
    const bool hasColon = reader.Skip(':');
    if ((hasColon || !reader.AtEnd()) && !reader.Number(2, minutes))
        return false;
    if (hours > 23 || minutes > 59)
        return false;
    const int64_t ticks = hours * TimeSpan::kTicksPerHour + minutes * TimeSpan::kTicksPerMinute;
    offset = TimeSpan(negative ? -ticks : ticks);
    return true;
}
} // namespace

TimeSpan TimeSpan::FromDays(double days)
{
    return SpanFromScaled(days, kTicksPerDay);
}
TimeSpan TimeSpan::FromHours(double hours)
{
    return SpanFromScaled(hours, kTicksPerHour);
}
TimeSpan TimeSpan::FromMinutes(double minutes)
{
    return SpanFromScaled(minutes, kTicksPerMinute);
}
TimeSpan TimeSpan::FromSeconds(double seconds)
{
    return SpanFromScaled(seconds, kTicksPerSecond);
}
TimeSpan TimeSpan::FromMilliseconds(double milliseconds)
{
    return SpanFromScaled(milliseconds, kTicksPerMillisecond);
}

// Floating-point division keeps the fraction, so 36 hours give 1.5, whereas Days() gives 1. Tick
// counts above 2^53 (about 28 years) may be rounded when converted to double.
double TimeSpan::TotalDays() const
{
    return static_cast<double>(m_Ticks) / kTicksPerDay;
}
double TimeSpan::TotalHours() const
{
    return static_cast<double>(m_Ticks) / kTicksPerHour;
}
double TimeSpan::TotalMinutes() const
{
    return static_cast<double>(m_Ticks) / kTicksPerMinute;
}
double TimeSpan::TotalSeconds() const
{
    return static_cast<double>(m_Ticks) / kTicksPerSecond;
}
double TimeSpan::TotalMilliseconds() const
{
    return static_cast<double>(m_Ticks) / kTicksPerMillisecond;
}

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : m_Ticks(ticks), m_Kind(kind)
{
    ENGINE_ASSERT(ticks >= 0 && ticks <= kMaxTicks, fmt::format("DateTime: ticks {} out of range", ticks));
    m_Ticks = ClampTicks(ticks);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : m_Kind(kind)
{
    // Year and month are clamped before the day because the day's limit depends on both. If the
    // asserts return, 2023-02-30 becomes 2023-02-28.
    year = CheckedPart(year, 1, 9999, "year");
    month = CheckedPart(month, 1, 12, "month");
    day = CheckedPart(day, 1, DaysInMonth(year, month), "day");
    hour = CheckedPart(hour, 0, 23, "hour");
    minute = CheckedPart(minute, 0, 59, "minute");
    second = CheckedPart(second, 0, 59, "second");
    millisecond = CheckedPart(millisecond, 0, 999, "millisecond");
    m_Ticks = TicksOfDate(year, month, day) + hour * TimeSpan::kTicksPerHour +
              minute * TimeSpan::kTicksPerMinute + second * TimeSpan::kTicksPerSecond +
              millisecond * TimeSpan::kTicksPerMillisecond;
}

bool DateTime::IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month)
{
    // The clamp keeps both table indexes in bounds. The length is the difference of two
    // neighbouring entries: March 2023 is 90 - 59 = 31.
    month = CheckedPart(month, 1, 12, "month");
    const auto& table = DaysBeforeMonthTable(year);
    return table[month] - table[month - 1];
}

// Peels off 400-year, 100-year, 4-year and single-year blocks, then finds the month in the table.
// For 2024-12-31, day 739,250 leaves 5 cycles and 8,765 days, then 0 centuries, 5 four-year blocks
// and 1,460 days. Three years more leave 365, so the year is 2000 + 20 + 3 + 1 = 2024 and the day
// of the year 366.
DateTime::CivilDate DateTime::Civil() const
{
    int64_t days = m_Ticks / TimeSpan::kTicksPerDay;
    const int64_t cycles400 = days / kDaysPer400Years;
    days %= kDaysPer400Years;
    // The last day of a 400-year cycle (Dec 31 of a leap century) would count as a fifth century.
    const int64_t centuries = std::min<int64_t>(days / kDaysPer100Years, 3);
    days -= centuries * kDaysPer100Years;
    const int64_t cycles4 = days / kDaysPer4Years;
    days %= kDaysPer4Years;
    // The last day of a four-year block is day 1,460, and 1,460 / 365 would give a fifth year. The
    // cap keeps it as December 31st of the leap year.
    const int64_t years = std::min<int64_t>(days / kDaysPerYear, 3);
    days -= years * kDaysPerYear;

    CivilDate civil;
    civil.year = static_cast<int>(cycles400 * 400 + centuries * 100 + cycles4 * 4 + years + 1);
    civil.dayOfYear = static_cast<int>(days) + 1;
    const auto& table = DaysBeforeMonthTable(civil.year);
    civil.month = 1;
    // Stops at month 12 at the latest, because the table's last entry is the year's length and
    // `days` is always less than that.
    while (table[civil.month] <= days)
        ++civil.month;
    civil.day = static_cast<int>(days) - table[civil.month - 1] + 1;
    return civil;
}

// Each date getter repeats the whole calendar calculation, so code needing several parts does
// better to call Civil() once, as ToString does.
int DateTime::Year() const
{
    return Civil().year;
}
int DateTime::Month() const
{
    return Civil().month;
}
int DateTime::Day() const
{
    return Civil().day;
}
int DateTime::DayOfYear() const
{
    return Civil().dayOfYear;
}
int DateTime::Hour() const
{
    return TimeOfDay().Hours();
}
int DateTime::Minute() const
{
    return TimeOfDay().Minutes();
}
int DateTime::Second() const
{
    return TimeOfDay().Seconds();
}
int DateTime::Millisecond() const
{
    return TimeOfDay().Milliseconds();
}

engine::DayOfWeek DateTime::DayOfWeek() const
{
    // 0001-01-01 was a Monday.
    const int64_t days = m_Ticks / TimeSpan::kTicksPerDay;
    // Day 0 gives 1, which is Monday in an enum that starts with Sunday at 0.
    return static_cast<engine::DayOfWeek>((days + 1) % 7);
}

DateTime DateTime::Date() const
{
    return DateTime(m_Ticks - m_Ticks % TimeSpan::kTicksPerDay, m_Kind);
}

TimeSpan DateTime::TimeOfDay() const
{
    return TimeSpan(m_Ticks % TimeSpan::kTicksPerDay);
}

DateTime DateTime::AddTicks(int64_t ticks) const
{
    // Compares the change with the room left on each side instead of adding first, so even an
    // extreme `ticks` cannot overflow.
    const bool inRange = ticks <= kMaxTicks - m_Ticks && ticks >= -m_Ticks;
    ENGINE_ASSERT(inRange,
                  fmt::format("DateTime: adding {} ticks to {} leaves the calendar", ticks, m_Ticks));
    if (!inRange)
        return DateTime(ticks < 0 ? 0 : kMaxTicks, m_Kind);
    return DateTime(m_Ticks + ticks, m_Kind);
}

// The double-valued Add* calls meet here after rounding to ticks, which leaves the calendar range
// check to AddTicks alone.
DateTime DateTime::AddSpan(TimeSpan span) const
{
    return AddTicks(span.Ticks());
}
DateTime DateTime::AddDays(double days) const
{
    return AddSpan(TimeSpan::FromDays(days));
}
DateTime DateTime::AddHours(double hours) const
{
    return AddSpan(TimeSpan::FromHours(hours));
}
DateTime DateTime::AddMinutes(double minutes) const
{
    return AddSpan(TimeSpan::FromMinutes(minutes));
}
DateTime DateTime::AddSeconds(double seconds) const
{
    return AddSpan(TimeSpan::FromSeconds(seconds));
}
DateTime DateTime::AddMilliseconds(double milliseconds) const
{
    return AddSpan(TimeSpan::FromMilliseconds(milliseconds));
}

DateTime DateTime::AddMonths(int months) const
{
    const CivilDate civil = Civil();
    // Numbers months from year 0, so year 1 starts at index 12. For 2023-01-31 plus one month, the
    // index is 2023 * 12 + 0 + 1 = 24,277, which splits into year 2023 and month 2, and the day
    // drops to 28. The 64-bit sum cannot overflow for any int argument.
    const int64_t monthIndex = int64_t{civil.year} * 12 + (civil.month - 1) + months;
    const int64_t year = monthIndex / 12;
    const bool inRange = monthIndex >= 12 && year <= 9999;
    ENGINE_ASSERT(inRange, fmt::format("DateTime: adding {} months to year {} leaves the calendar", months,
                                       civil.year));
    if (!inRange)
        return DateTime(monthIndex < 12 ? 0 : kMaxTicks, m_Kind);
    const int month = static_cast<int>(monthIndex % 12) + 1;
    const int day = std::min(civil.day, DaysInMonth(static_cast<int>(year), month));
    const int64_t ticks = TicksOfDate(static_cast<int>(year), month, day) + TimeOfDay().Ticks();
    return DateTime(ticks, m_Kind);
}

DateTime DateTime::AddYears(int years) const
{
    const bool inRange = years >= -10'000 && years <= 10'000;
    ENGINE_ASSERT(inRange, fmt::format("DateTime: adding {} years leaves the calendar", years));
    // The limit keeps years * 12 within int. Beyond it, 120,000 months either way leave the
    // calendar from any starting date, so AddMonths picks the end to clamp to. February 29th lands
    // on the 28th when the target year is not a leap year.
    return AddMonths(inRange ? years * 12 : (years < 0 ? -120'000 : 120'000));
}

DateTime DateTime::ToLocalTime() const
{
    if (m_Kind == DateTimeKind::Local)
        return *this;
    return LocalFromUtcTicks(m_Ticks);
}

DateTime DateTime::ToUniversalTime() const
{
    if (m_Kind == DateTimeKind::Utc)
        return *this;
    // An Unspecified date takes this path too. The result is clamped since midnight on 0001-01-01
    // with an offset of +2 h would fall before tick 0.
    const TimeSpan offset = LocalOffsetAtLocalTicks(m_Ticks);
    return DateTime(ClampTicks(m_Ticks - offset.Ticks()), DateTimeKind::Utc);
}

double DateTime::ToOADate() const
{
    if (m_Ticks == 0)
        return 0.0;
    // A value within the first day is taken as a bare time and moved onto day 0, before the range
    // check that would otherwise reject it.
    const int64_t ticks = m_Ticks < TimeSpan::kTicksPerDay ? m_Ticks + kOADateEpochTicks : m_Ticks;
    ENGINE_ASSERT(ticks >= kOADateMinTicks,
                  fmt::format("DateTime::ToOADate: {} is before 0100-01-01", ToString()));
    if (ticks < kOADateMinTicks)
        return 0.0;
    int64_t milliseconds = (ticks - kOADateEpochTicks) / TimeSpan::kTicksPerMillisecond;
    if (milliseconds < 0)
    {
        // Before day 0 the whole days count backward but the time of day still counts forward.
        const int64_t timeOfDay = milliseconds % kMillisecondsPerDay;
        // 1899-12-29 06:00 is -64,800,000 ms from day 0. Subtracting (86,400,000 - 64,800,000) * 2
        // gives -108,000,000, which is -1.25 days. At exact midnight there is no time of day to
        // mirror, and the step would shift the date by two days.
        if (timeOfDay != 0)
            milliseconds -= (kMillisecondsPerDay + timeOfDay) * 2;
    }
    return static_cast<double>(milliseconds) / kMillisecondsPerDay;
}

bool DateTime::IsOADateInRange(double oaDate)
{
    // The lower bound is one day before 0100-01-01 (-657434) because times on that day have larger
    // negative values: its noon is -657434.5. NaN fails both comparisons and is rejected.
    return oaDate > kOADateLowerBound && oaDate < kOADateUpperBound;
}

DateTime DateTime::FromOADate(double oaDate)
{
    if (!IsOADateInRange(oaDate))
    {
        Log::Error("DateTime::FromOADate: {} is not an OLE automation date between 0100-01-01 and 9999-12-31",
                   oaDate);
        return DateTime();
    }
    const double scaled = oaDate * static_cast<double>(kMillisecondsPerDay);
    // Adds half a millisecond away from zero, as the cast truncates toward zero.
    int64_t milliseconds = static_cast<int64_t>(scaled + (scaled >= 0 ? 0.5 : -0.5));
    // Mirrors the time of day back, the reverse of ToOADate: -1.25 is -108,000,000 ms with
    // remainder -21,600,000, giving -64,800,000, or 06:00 on 1899-12-29.
    if (milliseconds < 0)
        milliseconds -= (milliseconds % kMillisecondsPerDay) * 2;
    const int64_t ticks = kOADateEpochTicks + milliseconds * TimeSpan::kTicksPerMillisecond;
    // A value just below the upper bound can round up to 10000-01-01, one tick too far, so it is
    // clamped to the last tick.
    return DateTime(ClampTicks(ticks));
}

int64_t DateTime::ToBinary() const
{
    switch (m_Kind)
    {
    case DateTimeKind::Utc:
        return static_cast<int64_t>(static_cast<uint64_t>(m_Ticks) | kBinaryUtcFlag);
    case DateTimeKind::Local:
    {
        // Left unclamped on purpose: a local time near the minimum date can have negative UTC
        // ticks, and clamping them would change the time FromBinary restores.
        int64_t utcTicks = m_Ticks - LocalOffsetAtLocalTicks(m_Ticks).Ticks();
        // Adding 2^62 wraps a negative count into the top of the 62-bit field. Otherwise its sign
        // bits would spill into the kind bits.
        if (utcTicks < 0)
            utcTicks += kBinaryTicksCeiling;
        return static_cast<int64_t>(static_cast<uint64_t>(utcTicks) | kBinaryLocalFlag);
    }
    case DateTimeKind::Unspecified:
        break;
    }
    return m_Ticks;
}

DateTime DateTime::FromBinary(int64_t data)
{
    const uint64_t bits = static_cast<uint64_t>(data);
    int64_t ticks = static_cast<int64_t>(bits & kBinaryTicksMask);
    // Both top bits set marks a local time in a repeated daylight-saving hour: still local time.
    if ((bits & kBinaryLocalFlag) != 0)
    {
        // UTC ticks just below 0 were stored as two's complement in 62 bits.
        if (ticks > kBinaryTicksCeiling - TimeSpan::kTicksPerDay)
            ticks -= kBinaryTicksCeiling;
        // UTC ticks may lie up to a day outside the calendar, because adding the local offset can
        // bring them back inside. LocalFromUtcTicks clamps what still falls outside.
        if (ticks < -TimeSpan::kTicksPerDay || ticks > kMaxTicks + TimeSpan::kTicksPerDay)
        {
            Log::Error("DateTime::FromBinary: local value {:#x} holds ticks {} outside the calendar", bits,
                       ticks);
            return DateTime();
        }
        return LocalFromUtcTicks(ticks);
    }
    // Utc and Unspecified values get no such margin. The check comes before the constructor so
    // that bad saved data is logged instead of asserted on.
    if (ticks > kMaxTicks)
    {
        Log::Error("DateTime::FromBinary: value {:#x} holds ticks {} outside the calendar", bits, ticks);
        return DateTime();
    }
    return DateTime(ticks, (bits & kBinaryUtcFlag) != 0 ? DateTimeKind::Utc : DateTimeKind::Unspecified);
}

std::string DateTime::ToString() const
{
    // Ticks below a millisecond are not written, so parsing the text back can give a slightly
    // earlier time. The local offset comes from the same lookup as in ToUniversalTime, so the two
    // agree.
    const CivilDate civil = Civil();
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}", civil.year, civil.month,
                                   civil.day, Hour(), Minute(), Second(), Millisecond());
    if (m_Kind == DateTimeKind::Utc)
        text += 'Z';
    else if (m_Kind == DateTimeKind::Local)
        text += FormatOffset(LocalOffsetAtLocalTicks(m_Ticks));
    return text;
}

bool DateTime::TryParseIso8601(std::string_view text, DateTime& out)
{
    IsoReader reader(text);
    int year = 0;
    int month = 0;
    int day = 0;
    if (!reader.Number(4, year) || !reader.Skip('-') || !reader.Number(2, month) || !reader.Skip('-') ||
        !reader.Number(2, day))
        return false;
    // The month is tested before DaysInMonth is called, since that function asserts on a bad month
    // and malformed text must only return false.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    int64_t ticks = TicksOfDate(year, month, day);
    if (reader.AtEnd())
    {
        out = DateTime(ticks);
        return true;
    }

    int64_t timeOfDay = 0;
    if ((!reader.Skip('T') && !reader.Skip(' ')) || !ReadTimeOfDay(reader, timeOfDay))
        return false;
    ticks += timeOfDay;

    DateTimeKind kind = DateTimeKind::Unspecified;
    // Stays zero for "Z" and for text without a zone, so the subtraction below then leaves the
    // ticks unchanged.
    TimeSpan offset;
    if (reader.Skip('Z'))
        kind = DateTimeKind::Utc;
    else if (!reader.AtEnd())
    {
        if (!ReadOffset(reader, offset))
            return false;
        kind = DateTimeKind::Local;
    }
    // Rejects trailing characters, so a valid date followed by other text does not pass.
    if (!reader.AtEnd())
        return false;

    const int64_t utcTicks = ticks - offset.Ticks();
    // Checked here because a date near either end can leave the calendar once its offset is
    // removed, which must return false rather than be clamped.
    if (kind != DateTimeKind::Unspecified && (utcTicks < 0 || utcTicks > kMaxTicks))
        return false;
    // The written offset only fixes the instant and is not kept. "2023-03-15T01:00+02:00" is 23:00
    // UTC on March 14th, which is then shown with WallClock's offset for that instant.
    if (kind == DateTimeKind::Local)
        out = LocalFromUtcTicks(utcTicks);
    else
        out = DateTime(ticks, kind);
    return true;
}

} // namespace engine
