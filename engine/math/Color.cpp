/*
 * Converts colours between float channels, bytes and HTML strings, and compares and blends them.
 * Parsing goes from text to Color32, through the hex reader or the name table, and only then to
 * Color. Formatting goes the other way, through the Color32 constructor, so strings carry the same
 * clamping and rounding as any byte conversion.
 */
#include "engine/math/Color.h"

#include "engine/math/MathFunctions.h"
#include "engine/math/VectorCommon.h"

#include <array>
#include <cctype>
#include <optional>

namespace engine
{

namespace
{

struct NamedColor
{
    std::string_view name;
    Color32 value;
};

// Searched from front to back, so the order is free and two names may share a value. The array
// size must follow the number of entries. "gray" parses to 128 / 255, about 0.502, and so does not
// compare equal to Color::Gray() at 0.5.
constexpr std::array<NamedColor, 23> kNamedColors{{
    {"red", {0xFF, 0x00, 0x00, 0xFF}},       {"cyan", {0x00, 0xFF, 0xFF, 0xFF}},
    {"blue", {0x00, 0x00, 0xFF, 0xFF}},      {"darkblue", {0x00, 0x00, 0x8B, 0xFF}},
    {"lightblue", {0xAD, 0xD8, 0xE6, 0xFF}}, {"purple", {0x80, 0x00, 0x80, 0xFF}},
    {"yellow", {0xFF, 0xFF, 0x00, 0xFF}},    {"lime", {0x00, 0xFF, 0x00, 0xFF}},
    {"fuchsia", {0xFF, 0x00, 0xFF, 0xFF}},   {"white", {0xFF, 0xFF, 0xFF, 0xFF}},
    {"silver", {0xC0, 0xC0, 0xC0, 0xFF}},    {"grey", {0x80, 0x80, 0x80, 0xFF}},
    {"gray", {0x80, 0x80, 0x80, 0xFF}},      {"black", {0x00, 0x00, 0x00, 0xFF}},
    {"orange", {0xFF, 0xA5, 0x00, 0xFF}},    {"brown", {0xA5, 0x2A, 0x2A, 0xFF}},
    {"maroon", {0x80, 0x00, 0x00, 0xFF}},    {"green", {0x00, 0x80, 0x00, 0xFF}},
    {"olive", {0x80, 0x80, 0x00, 0xFF}},     {"navy", {0x00, 0x00, 0x80, 0xFF}},
    {"teal", {0x00, 0x80, 0x80, 0xFF}},      {"aqua", {0x00, 0xFF, 0xFF, 0xFF}},
    {"magenta", {0xFF, 0x00, 0xFF, 0xFF}},
}};

std::optional<int> HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::nullopt;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        // std::tolower is undefined for negative values other than EOF, which a signed char holds
        // for non-ASCII bytes, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The channels of "RGB", "RGBA", "RRGGBB" or "RRGGBBAA" (no '#'); nullopt for any other length or a
// non-hex character.
std::optional<Color32> ParseHexDigits(std::string_view digits)
{
    const bool shortForm = digits.size() == 3 || digits.size() == 4;
    const bool longForm = digits.size() == 6 || digits.size() == 8;
    // Rejecting other lengths first means the loop below reads whole channels and stays within the
    // four slots.
    if (!shortForm && !longForm)
        return std::nullopt;
    const std::size_t digitsPerChannel = shortForm ? 1 : 2;
    // Alpha starts opaque and is overwritten only when the text has digits for a fourth channel.
    std::array<std::uint8_t, 4> channels{0, 0, 0, 0xFF};
    for (std::size_t channel = 0; channel * digitsPerChannel < digits.size(); ++channel)
    {
        int value = 0;
        for (std::size_t i = 0; i < digitsPerChannel; ++i)
        {
            const std::optional<int> digit = HexDigit(digits[channel * digitsPerChannel + i]);
            if (!digit)
                return std::nullopt;
            value = value * 16 + *digit;
        }
        // 17 is 0x11, so multiplying doubles a single digit: 8 becomes 136, or 0x88, and F becomes
        // 255.
        channels[channel] = static_cast<std::uint8_t>(shortForm ? value * 17 : value);
    }
    return Color32{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<Color32> ParseName(std::string_view name)
{
    for (const NamedColor& named : kNamedColors)
    {
        if (EqualsIgnoringCase(named.name, name))
            return named.value;
    }
    return std::nullopt;
}

std::uint8_t ToByte(float channel)
{
    // Clamping comes first so that the product fits a byte: 1.5 gives 255 instead of wrapping. A
    // channel of 0.5 gives 127.5, which rounds to the even 128.
    return static_cast<std::uint8_t>(RoundToInt(Clamp01(channel) * 255.0f));
}

void AppendHexByte(std::string& text, std::uint8_t value)
{
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    // High half first, so 0xA5 appends "A" and then "5".
    text += kDigits[value >> 4];
    text += kDigits[value & 0x0F];
}

} // namespace

Color32::Color32(const Color& color)
    : r(ToByte(color.r)), g(ToByte(color.g)), b(ToByte(color.b)), a(ToByte(color.a))
{
}

bool Color::operator==(const Color& o) const
{
    const float dr = r - o.r;
    const float dg = g - o.g;
    const float db = b - o.b;
    const float da = a - o.a;
    // Neighbouring byte values still differ: one step of 1 / 255 squares to about 1.5e-5, far
    // above the limit. A NaN channel makes the result false, even against itself.
    return dr * dr + dg * dg + db * db + da * da < detail::kEqualSqrDistance;
}

Color Color::Lerp(const Color& from, const Color& to, float t)
{
    return LerpUnclamped(from, to, Clamp01(t));
}

Color Color::LerpUnclamped(const Color& from, const Color& to, float t)
{
    // Alpha is blended like the other channels, and a t outside [0, 1] extrapolates, possibly to
    // negative channels.
    return from + (to - from) * t;
}

bool TryParseHtmlString(std::string_view text, Color& out)
{
    // The '#' alone selects the parser, so "FF8800" without it is looked up as a name and fails.
    // The empty check guards front().
    const std::optional<Color32> parsed =
        (!text.empty() && text.front() == '#') ? ParseHexDigits(text.substr(1)) : ParseName(text);
    if (!parsed)
        return false;
    out = Color(*parsed);
    return true;
}

std::string ToHtmlStringRGB(const Color& color)
{
    const Color32 bytes(color);
    std::string text;
    AppendHexByte(text, bytes.r);
    AppendHexByte(text, bytes.g);
    AppendHexByte(text, bytes.b);
    return text;
}

std::string ToHtmlStringRGBA(const Color& color)
{
    std::string text = ToHtmlStringRGB(color);
    AppendHexByte(text, Color32(color).a);
    return text;
}

} // namespace engine
