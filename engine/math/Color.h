#pragma once

// Colours. Color holds float r, g, b, a, usually in [0, 1] but stored unclamped (HDR tints, arithmetic in
// between); Color32 holds 8-bit channels. Color -> Color32 clamps each channel to [0, 1] and rounds
// channel * 255 to the nearest integer (halves to even); Color32 -> Color divides by 255.
//
// HTML colour strings: "#RGB", "#RRGGBB", "#RGBA", "#RRGGBBAA" (hex digits in either case; the short forms
// double each digit, "#F80" == "#FF8800"; alpha defaults to FF), or one of the names red, cyan, blue,
// darkblue, lightblue, purple, yellow, lime, fuchsia, white, silver, grey, gray, black, orange, brown,
// maroon, green, olive, navy, teal, aqua, magenta (in either case), with the CSS values.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine
{

struct Color;

struct Color32
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha)
    {
    }
    // Each channel clamped to [0, 1], times 255, rounded half to even.
    explicit Color32(const Color& color);

    constexpr bool operator==(const Color32& o) const = default;
};

struct Color
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha)
    {
    }
    // Each channel divided by 255.
    constexpr explicit Color(const Color32& c)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f)
    {
    }

    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    // Channel by channel (tinting).
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }

    // Approximate, like vectors: squared distance of (r, g, b, a) below 1e-10.
    bool operator==(const Color& o) const;
    static constexpr bool ExactlyEquals(const Color& x, const Color& y)
    {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }

    // Channel-wise lerp with t clamped to [0, 1].
    static Color Lerp(const Color& from, const Color& to, float t);
    static Color LerpUnclamped(const Color& from, const Color& to, float t);

    // This colour with another alpha.
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Yellow() { return {1.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color Grey() { return Gray(); }
    // Transparent black.
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};

constexpr Color operator*(float s, const Color& c)
{
    return c * s;
}

// Parses an HTML colour string (see the header comment). On success writes out and returns true; otherwise
// returns false and leaves out untouched.
bool TryParseHtmlString(std::string_view text, Color& out);

// "RRGGBB" and "RRGGBBAA": upper-case hex of the Color32 conversion, no '#'.
std::string ToHtmlStringRGB(const Color& color);
std::string ToHtmlStringRGBA(const Color& color);

} // namespace engine
