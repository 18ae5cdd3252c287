/*
 * Maps linear progress to eased progress with closed-form curves, and converts curves to and from
 * their names through one table. Progress is clamped to 0..1 first, but the back curves' results
 * leave that range on the way.
 */
#include "engine/tween/Ease.h"

#include "engine/math/MathFunctions.h"

#include <array>
#include <cmath>
#include <utility>

namespace engine
{

namespace
{

constexpr float kBackOvershoot = 1.70158f;

float OutBounce(float u)
{
    constexpr float kScale = 7.5625f;
    constexpr float kSpan = 2.75f;
    if (u < 1.0f / kSpan)
        return kScale * u * u;
    if (u < 2.0f / kSpan)
    {
        u -= 1.5f / kSpan;
        return kScale * u * u + 0.75f;
    }
    if (u < 2.5f / kSpan)
    {
        u -= 2.25f / kSpan;
        return kScale * u * u + 0.9375f;
    }
    u -= 2.625f / kSpan;
    return kScale * u * u + 0.984375f;
}

// A curve left out of this table cannot be parsed, and EaseName calls it "Linear".
constexpr std::array<std::pair<Ease, std::string_view>, 10> kNames{{
    {Ease::Linear, "Linear"},
    {Ease::InQuart, "InQuart"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::OutQuart, "OutQuart"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::InOutExpo, "InOutExpo"},
    {Ease::OutExpo, "OutExpo"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InBounce, "InBounce"},
}};

} // namespace

float EvaluateEase(Ease ease, float t)
{
    t = Clamp01(t);
    switch (ease)
    {
    case Ease::Linear:
        return t;
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuad:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::OutQuart:
    {
        const float u = 1.0f - t;
        return 1.0f - u * u * u * u;
    }
    case Ease::InOutCubic:
    {
        if (t < 0.5f)
            return 4.0f * t * t * t;
        // Mirrors the first half: t = 0.75 gives u = 0.5 and a result of 0.9375.
        const float u = 2.0f - 2.0f * t;
        return 1.0f - u * u * u / 2.0f;
    }
    case Ease::InOutExpo:
        // The exponentials miss the ends slightly (at t = 0 the formula gives about 0.0005), so
        // both are returned exactly.
        if (t == 0.0f || t == 1.0f)
            return t;
        if (t < 0.5f)
            return std::exp2(20.0f * t - 10.0f) / 2.0f;
        return 1.0f - std::exp2(10.0f - 20.0f * t) / 2.0f;
    case Ease::OutExpo:
        return t == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case Ease::InBack:
        // Dips below zero early on: t = 0.5 gives about -0.088.
        return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
    case Ease::OutBack:
    {
        const float u = t - 1.0f;
        return 1.0f + u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot);
    }
    case Ease::InBounce:
        return 1.0f - OutBounce(1.0f - t);
    }
    return t;
}

bool TryParseEase(std::string_view name, Ease& out)
{
    for (const auto& [ease, text] : kNames)
        if (text == name)
        {
            out = ease;
            return true;
        }
    // `out` is left untouched when no name matches; the comparison is case-sensitive.
    return false;
}

std::string_view EaseName(Ease ease)
{
    for (const auto& [value, text] : kNames)
        if (value == ease)
            return text;
    return "Linear";
}

} // namespace engine
