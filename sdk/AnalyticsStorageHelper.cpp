/*
 * Passes analytics counters through from the engine's storage, keeping no copy, so each call reads
 * the storage anew. A separate helper computes remainders for divisors that the plain operator
 * cannot take.
 */
#include "sdk/AnalyticsStorageHelper.h"

#include "engine/services/AnalyticsStorage.h"

namespace sdk
{

AnalyticsStorageHelper& AnalyticsStorageHelper::Instance()
{
    static AnalyticsStorageHelper instance;
    return instance;
}

int AnalyticsStorageHelper::GetGameCount() const
{
    return engine::AnalyticsStorage::GameCount();
}

int AnalyticsStorageHelper::GetAppLaunchCount() const
{
    return engine::AnalyticsStorage::AppLaunchCount();
}

int AnalyticsStorageHelper::GetInterstitialShownCount() const
{
    return engine::AnalyticsStorage::InterstitialShownCount();
}

int AnalyticsStorageHelper::GetRewardedVideoShownCount() const
{
    return engine::AnalyticsStorage::RewardedVideoShownCount();
}

std::optional<int64_t> AnalyticsStorageHelper::GetFirstAppLaunchDate() const
{
    return engine::AnalyticsStorage::FirstLaunchDateMs();
}

int CounterRemainder(int value, int divisor)
{
    if (divisor == 0)
        return value;
    // The lowest int divided by -1 overflows, which is undefined even for the remainder, so the
    // answer is given directly.
    if (divisor == -1)
        return 0;
    // The sign follows the value: 7 by 3 gives 1, -7 by 3 gives -1.
    return value % divisor;
}

} // namespace sdk
