/*
 * Puts a condition in front of the SDK's interstitial call, answering a refused request here and
 * handing an accepted one on with its callback, while the level that the stock condition needs
 * comes from a function registered from above.
 */
#include "sdk/ads/AdsWrapper.h"

#include "engine/core/TestReset.h"
#include "sdk/Corvex.h"

#include <utility>

namespace sdk
{
namespace
{
std::function<int()> s_LevelSource;

bool AllowsInterstitial(const std::string&)
{
    // The level is asked for only in the held-back cohort, since || stops at the first true side.
    // There level 3 gives 3 > 3 and is refused, while level 4 passes.
    return Corvex::GetPlayerCohortName() != AdsWrapper::kNoInterstitialCohort ||
           AdsWrapper::CurrentLevelIndex() > AdsWrapper::kLastLevelWithoutInterstitial;
}
} // namespace

const AdsWrapper::Condition AdsWrapper::s_GlobalCondition = &AllowsInterstitial;

void AdsWrapper::ShowInterstitial(std::function<void(bool)> _OnComplete, bool, std::string _Tag,
                                  const Condition& _Conditions)
{
    if (_Conditions && !_Conditions(std::string()))
    {
        if (_OnComplete)
            _OnComplete(false);
        return;
    }
    Corvex::ShowInterstitial(std::move(_OnComplete), true, std::move(_Tag));
}

void AdsWrapper::SetLevelSource(std::function<int()> source)
{
    s_LevelSource = std::move(source);
}

int AdsWrapper::CurrentLevelIndex()
{
    return s_LevelSource ? s_LevelSource() : 1;
}

void AdsWrapper::ResetForTests()
{
    s_LevelSource = nullptr;
}

ENGINE_REGISTER_TEST_RESET(AboveEngine, AdsWrapper, &AdsWrapper::ResetForTests);

} // namespace sdk
