/*
 * Formats numbers as text, compares and maps values, and stores integer lists in the preferences.
 * Number text is built from a 64-bit integer whose sign is split off first, so grouping and
 * padding work on plain digits. The score history is a stored list that is read whole, changed and
 * written back.
 */
#include "foundation/kit/MyLib.h"

#include "engine/math/Random.h"
#include "engine/platform/Preferences.h"
#include "foundation/kit/NumberConversions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace foundation
{
namespace
{
// Keeps the unit in WithDecimals at 10^9 or less.
constexpr int kMaxDecimals = 9;

// The decimal digits of `magnitude` with `separator` between groups of three, counted from the right.
std::string GroupDigits(std::uint64_t magnitude, std::string_view separator)
{
    const std::string digits = std::to_string(magnitude);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i)
    {
        // A separator precedes a digit when the digits left, this one included, are a multiple of
        // three: in 12345 that is i = 2. The i > 0 test keeps 123 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits[i];
    }
    return grouped;
}

std::string SignedGrouped(std::int64_t value, std::string_view separator)
{
    // Subtracting in unsigned arithmetic also works for the smallest 64-bit value, whose negation
    // would overflow as signed.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return (value < 0 ? "-" : "") + GroupDigits(magnitude, separator);
}

// The number rounded to `decimals` places, as a whole count of 10^-decimals; saturated, NaN as 0.
std::int64_t ScaledRounded(double value, int decimals)
{
    if (std::isnan(value))
        return 0;
    const double scaled = std::round(value * std::pow(10.0, decimals));
    // Just under 2^63 (about 9.22e18), so the cast stays in range, for infinities too.
    constexpr double kLimit = 9.0e18;
    return static_cast<std::int64_t>(std::clamp(scaled, -kLimit, kLimit));
}

std::string WithDecimals(float nombre, int decimals, std::string_view virgule, std::string_view separateur)
{
    const std::int64_t scaled = ScaledRounded(nombre, decimals);
    std::int64_t unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    const std::uint64_t magnitude =
        scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    const std::uint64_t whole = magnitude / static_cast<std::uint64_t>(unit);
    std::string fraction = std::to_string(magnitude % static_cast<std::uint64_t>(unit));
    // Puts back leading zeros: 3.05 with 2 decimals scales to 305, whose remainder 5 becomes "05".
    fraction.insert(0, static_cast<size_t>(decimals) - fraction.size(), '0');
    // The sign comes from the rounded value, so -0.001 with 2 decimals has no minus.
    return (scaled < 0 ? "-" : "") + GroupDigits(whole, separateur) + std::string(virgule) + fraction;
}
} // namespace

std::string MyLib::NormalizeNumber(float nombre, int nbrChiffresApresVirgule, std::string_view virgule,
                                   std::string_view separateur)
{
    const int decimals = std::clamp(nbrChiffresApresVirgule, 0, kMaxDecimals);
    if (decimals == 0)
        return SignedGrouped(FloorToIntSaturated(nombre), separateur);
    return WithDecimals(nombre, decimals, virgule, separateur);
}

float MyLib::MyLerp(float x1, float x2, float y1, float y2, float x)
{
    // Guards the division below against a zero width.
    if (x1 == x2)
        return y1;
    const float t = std::clamp((x - x1) / (x2 - x1), 0.0f, 1.0f);
    return y1 + (y2 - y1) * t;
}

bool MyLib::IsSameColor(const engine::Color& c1, const engine::Color& c2, float tolerance)
{
    // The tolerance is a percentage of the channel range: 5 allows a difference of 0.05.
    const float limit = tolerance / 100.0f;
    return std::abs(c2.r - c1.r) <= limit && std::abs(c2.g - c1.g) <= limit &&
           std::abs(c2.b - c1.b) <= limit && std::abs(c2.a - c1.a) <= limit;
}

bool MyLib::IsApproximativelyEqual(float a, float b, float tolerance)
{
    return std::abs(a - b) <= tolerance;
}

bool MyLib::IsPair(int nbr)
{
    // The remainder of -3 is -1, so comparing with 0 suits negative numbers.
    return nbr % 2 == 0;
}

bool MyLib::RandomBoolean()
{
    return engine::Random::Value() < 0.5f;
}

void MyLib::PlayerPrefs_SetList(std::string_view key, const std::vector<int>& inputList)
{
    const std::string prefix(key);
    engine::Preferences::SetInt(prefix + "count", static_cast<int>(inputList.size()));
    for (size_t i = 0; i < inputList.size(); ++i)
        engine::Preferences::SetInt(prefix + std::to_string(i), inputList[i]);
}

std::vector<int> MyLib::PlayerPrefs_GetList(std::string_view key)
{
    const std::string prefix(key);
    // A missing count reads as 0, which gives the empty list.
    const int count = engine::Preferences::GetInt(prefix + "count", 0);
    std::vector<int> list;
    for (int i = 0; i < count; ++i)
        list.push_back(engine::Preferences::GetInt(prefix + std::to_string(i), 0));
    return list;
}

void MyLib::AddInScoreHistory(int value, int historyMaxLenght)
{
    std::vector<int> history = PlayerPrefs_GetList(kScoreHistoryKey);
    history.push_back(value);
    if (static_cast<int>(history.size()) > historyMaxLenght)
        history.erase(history.begin());
    PlayerPrefs_SetList(kScoreHistoryKey, history);
}

engine::Vector2 MyLib::GetSizeDeltaFromAnchors(const Tavrin::Helper::Anchors& anchors)
{
    // A box from 0.1 to 0.6 across has size 0.5, so 540 pixels.
    return {anchors.Size.x * kReferenceWidth, anchors.Size.y * kReferenceHeight};
}

} // namespace foundation
