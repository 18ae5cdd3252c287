/*
 * Registers the wheel's remote settings and decides from the launch and game counts whether it is
 * due.
 */
#include "sdk/config/WheelOfFortuneConfig.h"

#include "engine/core/FieldCodecs.h"
#include "sdk/AnalyticsStorageHelper.h"

namespace sdk
{

ENGINE_REGISTER_TYPE(WheelOfFortuneConfig, "sdk.WheelOfFortuneConfig")
{
    type.Field("UseWOF", &WheelOfFortuneConfig::UseWOF)
        .Field("Use3DWheel", &WheelOfFortuneConfig::Use3DWheel)
        .Field("MinimumSessionCount", &WheelOfFortuneConfig::MinimumSessionCount)
        .Field("MinimumGameCount", &WheelOfFortuneConfig::MinimumGameCount)
        .Field("GameRate", &WheelOfFortuneConfig::GameRate)
        .Field("TraditionalMagnet", &WheelOfFortuneConfig::TraditionalMagnet)
        .Field("ShowOnGameComplete", &WheelOfFortuneConfig::ShowOnGameComplete);
}

// UseWOF is not looked at here, so callers have to check it themselves. Multiples are counted from
// zero, not from the minimum: with MinimumGameCount 4 and GameRate 3 the wheel is due at 6, 9 and
// 12 games, not at 4.
bool WheelOfFortuneConfig::CanShow() const
{
    const AnalyticsStorageHelper& storage = AnalyticsStorageHelper::Instance();
    if (storage.GetAppLaunchCount() < MinimumSessionCount)
        return false;
    const int games = storage.GetGameCount();
    if (games < MinimumGameCount)
        return false;
    return CounterRemainder(games, GameRate) == 0;
}

} // namespace sdk
