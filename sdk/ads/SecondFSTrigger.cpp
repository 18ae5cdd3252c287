/*
 * Answers whether an interstitial may show by running a row of checks, any of which can refuse. A
 * numeric setting of 0 or less switches its check off. GameStarted stores the baseline for the
 * local game count, so it has to run before ShouldTrigger is asked.
 */
#include "sdk/ads/SecondFSTrigger.h"

#include "engine/core/FieldCodecs.h"
#include "sdk/AnalyticsStorageHelper.h"
#include "sdk/Corvex.h"

#include <algorithm>

namespace sdk
{

ENGINE_REGISTER_TYPE(SecondFSTrigger, "sdk.SecondFSTrigger")
{
    type.Field("UseConditionalTrigger", &SecondFSTrigger::UseConditionalTrigger)
        .Field("SessionCheck", &SecondFSTrigger::SessionCheck)
        .Field("GlobalGameCheck", &SecondFSTrigger::GlobalGameCheck)
        .Field("LocalGameCheck", &SecondFSTrigger::LocalGameCheck)
        .Field("SessionCap", &SecondFSTrigger::SessionCap);
}

void SecondFSTrigger::GameStarted()
{
    StartGameCount = AnalyticsStorageHelper::Instance().GetGameCount();
}

int SecondFSTrigger::CurrentLocalGameCount() const
{
    // Before GameStarted the baseline is -1, so an SDK count of 5 would read as 6 local games and
    // not 0.
    return AnalyticsStorageHelper::Instance().GetGameCount() - StartGameCount;
}

bool SecondFSTrigger::ShouldTrigger()
{
    if (!UseConditionalTrigger)
        return true;
    const AnalyticsStorageHelper& storage = AnalyticsStorageHelper::Instance();
    if (SessionCheck > 0 && storage.GetAppLaunchCount() < SessionCheck)
        return false;
    // With a setting of 3, game counts 3 and 6 pass and 4 is refused.
    if (GlobalGameCheck > 0 && CounterRemainder(storage.GetGameCount(), GlobalGameCheck) != 0)
        return false;
    const int localGames = CurrentLocalGameCount();
    if (LocalGameCheck > 0 && CounterRemainder(localGames, LocalGameCheck) != 0)
        return false;
    if (SessionCap > 0 && TimesTriggered >= SessionCap)
        return false;
    if (!TriggerPoints.empty() &&
        std::find(TriggerPoints.begin(), TriggerPoints.end(), localGames) == TriggerPoints.end())
        return false;
    // Counted after the last check, so a refused call uses up none of the cap.
    if (Corvex::IsInterstitialAvailable(false))
        ++TimesTriggered;
    return true;
}

void SecondFSTrigger::FeatureTriggered()
{
    ++TimesTriggered;
}

} // namespace sdk
