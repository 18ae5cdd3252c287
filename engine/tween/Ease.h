#pragma once

// Easing functions: progress t in [0, 1] of a tween's time mapped to the fraction of its change applied.
// Every function gives 0 at t = 0 and 1 at t = 1; the Back easings overshoot in between (below 0 for InBack,
// above 1 for OutBack). The formulas (s = 1.70158, the usual overshoot):
//   Linear      t
//   InQuart     t^4
//   OutQuad     1 - (1 - t)^2
//   OutQuart    1 - (1 - t)^4
//   InOutCubic  4 t^3 for t < 0.5, else 1 - (2 - 2t)^3 / 2
//   InOutExpo   0 at 0, 1 at 1; 2^(20t - 10) / 2 for t < 0.5, else 1 - 2^(10 - 20t) / 2
//   OutExpo     1 at 1, else 1 - 2^(-10t)
//   InBack      t^2 ((s + 1) t - s)
//   OutBack     1 + (t - 1)^2 ((s + 1)(t - 1) + s)
//   InBounce    1 - OutBounce(1 - t), with OutBounce the four parabolic bounces of 7.5625 u^2 + c at
//               u < 1/2.75 (c = 0), u < 2/2.75 (u - 1.5/2.75, c = 0.75), u < 2.5/2.75 (u - 2.25/2.75,
//               c = 0.9375), else (u - 2.625/2.75, c = 0.984375)

#include <string_view>

namespace engine
{

enum class Ease
{
    Linear,
    InQuart,
    OutQuad,
    OutQuart,
    InOutCubic,
    InOutExpo,
    OutExpo,
    InBack,
    OutBack,
    InBounce,
};

// The easing of tweens that set none. Sequences ease their own time linearly unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased fraction at progress t (t is clamped to [0, 1]).
float EvaluateEase(Ease ease, float t);

// "Linear", "OutExpo", ... (the enumerator names, exact case). False for any other text; `out` is untouched.
bool TryParseEase(std::string_view name, Ease& out);
std::string_view EaseName(Ease ease);

} // namespace engine
