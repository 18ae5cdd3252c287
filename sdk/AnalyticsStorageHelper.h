#pragma once

#include <cstdint>
#include <optional>

namespace sdk
{

// The SDK's view of its analytics storage: counts of launches, games and shown ads, all launches together.
// The one instance lives for the process.
class AnalyticsStorageHelper
{
public:
    static AnalyticsStorageHelper& Instance();

    // Games reported started through Corvex::OnGameStarted, all launches; 0 before the first.
    int GetGameCount() const;
    // Launches of the application, this one included (counted when the SDK root is created).
    int GetAppLaunchCount() const;
    int GetInterstitialShownCount() const;
    int GetRewardedVideoShownCount() const;
    // Milliseconds since 1970-01-01 UTC of the first launch; none before the SDK root first existed.
    std::optional<int64_t> GetFirstAppLaunchDate() const;
};

// Remainder of `value` divided by `divisor` as the game's counters use it: a divisor of 0 leaves the value
// itself (no division), -1 gives 0; otherwise the sign follows the value.
int CounterRemainder(int value, int divisor);

} // namespace sdk
