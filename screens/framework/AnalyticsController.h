#pragma once

#include "foundation/kit/SingletonMB.h"
#include "sdk/Corvex.h"

#include <string>
#include <string_view>
#include <vector>

namespace screens
{

// The game's own analytics events, each a map of properties handed to the SDK facade as a custom event or as
// the game-finished report, and the ad placement names every interstitial and rewarded-video request passes.
// Values read from managers that are absent (no run record, skin helper, score manager or background loop)
// go out as null.
class AnalyticsController : public foundation::SingletonMB<AnalyticsController>
{
    ENGINE_TYPE(AnalyticsController, engine::Component)
public:
    // Interstitials.
    static constexpr std::string_view BeforeGameCompleteScreen = "before_results"; // after a win
    static constexpr std::string_view AfterResults = "after_results";              // leaving a result screen
    static constexpr std::string_view AfterDeath = "after_death";                  // the defeat's restart
    // Rewarded videos.
    static constexpr std::string_view Revive = "revive";
    static constexpr std::string_view ShopTopUp = "shop_top_up";
    static constexpr std::string_view DoubleCoins = "double_coins";
    static constexpr std::string_view SpinWheel = "spin_wheel";
    static constexpr std::string_view ReSpinWheel = "respin_wheel";
    static constexpr std::string_view RefillEnergy = "refill_energy";

    static constexpr std::string_view kCanceledSuffix = "_canceled";
    // The interstitial shown when the player declines the video of `rewardedPlacement`, or it fails
    // ("revive" gives "revive_canceled").
    static std::string Canceled(std::string_view rewardedPlacement);

    static constexpr std::string_view kCustomEventType = "custom";
    static constexpr std::string_view kSkinCurrency = "gold";

    // Custom events go to the publisher's own analytics only.
    std::vector<sdk::Corvex::AnalyticsProvider> providers{sdk::Corvex::AnalyticsProvider::Kesslyn};

    // The main menu opens; `energyCount` is -1 when energy is not in use.
    void MainView(int energyCount);
    void ShopOpened(const std::string& location);
    // The SDK's game-finished report with the current run record's statistics, score, skin and zone.
    void OnGameFinished(bool win, float score);
    void WOFSummary(const std::string& firstReward, const std::string& secondReward,
                    const std::string& wheelType, const std::string& launchLocation);
    void SkinUnlocked(const std::string& name, double cost, const std::string& location);
    void MapUnlocked(const std::string& name, double cost, const std::string& location);
    // Sent with an empty map: no property at all.
    void SkinUsed();

private:
    void Track(std::string_view eventName, sdk::EventProperties eventProperties) const;
    // A new map that starts with "game_count", the SDK's count of games since install.
    static sdk::EventProperties WithGameCount();
    // "game_count", "name" and "cost": the start of both unlock events.
    static sdk::EventProperties UnlockProperties(const std::string& name, double cost);
    static sdk::EventProperties GameFinishedProperties();
};

} // namespace screens
