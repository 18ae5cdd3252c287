#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "foundation/kit/Anchors.h"

#include <string>
#include <string_view>
#include <vector>

namespace foundation
{

// The game's static helpers: number text, a clamped linear map, colour and float comparisons, and integer
// lists kept in the key-value preferences.
class MyLib
{
public:
    // The canvas's reference resolution, in pixels.
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;
    static constexpr std::string_view kScoreHistoryKey = "ScoreHistory";

    // Number text with `separateur` between groups of three digits ("12 345"). With 0 decimals the number
    // is floored (NaN gives "0"; values beyond the int range give its ends). With decimals (at most 9),
    // it is rounded to that many and they follow `virgule`, padded with zeros ("3.50").
    static std::string NormalizeNumber(float nombre, int nbrChiffresApresVirgule, std::string_view virgule,
                                       std::string_view separateur);

    // y1 + (y2 - y1) * t with t = (x - x1) / (x2 - x1) clamped to [0, 1]; y1 when x1 equals x2.
    static float MyLerp(float x1, float x2, float y1, float y2, float x);

    // Every channel of c2 within tolerance / 100 of c1's, bounds included.
    static bool IsSameColor(const engine::Color& c1, const engine::Color& c2, float tolerance);
    static bool IsApproximativelyEqual(float a, float b, float tolerance);
    // Even numbers, negative ones included.
    static bool IsPair(int nbr);
    // One draw of the shared random source: true below 0.5.
    static bool RandomBoolean();
    static bool IntToBool(int value) { return value != 0; }
    static int BoolToInt(bool value) { return value ? 1 : 0; }

    // A list under key K is the int preference K + "count" and the entries K + "0", K + "1", ... Storing a
    // shorter list leaves the old tail stored but unread.
    static void PlayerPrefs_SetList(std::string_view key, const std::vector<int>& inputList);
    // The list stored under the key; empty when none.
    static std::vector<int> PlayerPrefs_GetList(std::string_view key);
    // Appends a score to "ScoreHistory", dropping the oldest entry once when the list grows past the maximum.
    static void AddInScoreHistory(int value, int historyMaxLenght);

    // The anchor box's size in reference pixels: width x 1080, height x 1920.
    static engine::Vector2 GetSizeDeltaFromAnchors(const Tavrin::Helper::Anchors& anchors);
};

} // namespace foundation
