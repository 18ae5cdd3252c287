#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace sdk
{

// The one way the game shows an interstitial: a condition is asked first, and only when it allows the ad is
// the facade asked for one. A held-back ad completes at once with false, as if none had been shown.
class AdsWrapper
{
public:
    using Condition = std::function<bool(const std::string&)>;

    static constexpr std::string_view kNoInterstitialCohort = "NoInterstitialOnFirstLevel";
    // Players of that cohort see no interstitial up to this level index (1 is the first level).
    static constexpr int kLastLevelWithoutInterstitial = 3;

    // Every caller passes this: false exactly for the cohort above on levels 1 to 3. It reads the cohort and
    // the level at each call.
    static const Condition s_GlobalCondition;

    // `_OnComplete` (may be empty) runs once: with false at once when `_Conditions` holds the ad back,
    // otherwise when the facade is done. The facade always ignores its own display conditions;
    // `_IgnoreConditions` has no effect.
    static void ShowInterstitial(std::function<void(bool)> _OnComplete, bool _IgnoreConditions,
                                 std::string _Tag, const Condition& _Conditions);

    // The level index the global condition reads. The level manager, which sits above the SDK, registers
    // itself; with none registered the first level is assumed.
    static void SetLevelSource(std::function<int()> source);
    static int CurrentLevelIndex();

    static void ResetForTests();
};

} // namespace sdk
