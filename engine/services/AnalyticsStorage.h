#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine
{

// The analytics service's session record: an id for this launch and the number of sessions since install.
struct AnalyticsSession
{
    std::string id;
    int count = 0;
};

// Stand-in for the analytics service's storage: counters that survive restarts, kept in the data folder as
// "analytics-storage.json" and written (atomically) at every change:
//
//     { "launchCount": 3, "gameCount": 12, "interstitialCount": 4, "rewardedVideoCount": 1,
//       "firstLaunchDate": 1767268800000, "session": { "id": "1767268800000-3", "count": 3 } }
//
// The file is read on first use and again after Paths::SetDataFolder. An unreadable file, or an entry of the
// wrong type, logs one error naming the file and key and reads as its default (0, or no date). Main thread
// only.
class AnalyticsStorage
{
public:
    static constexpr const char* kFileName = "analytics-storage.json";

    // Launches of the application, this one included once CountLaunch has run.
    static int AppLaunchCount();
    // Games reported started, all launches; 0 before the first.
    static int GameCount();
    static int InterstitialShownCount();
    static int RewardedVideoShownCount();
    // The first launch, in milliseconds since 1970-01-01 UTC (the wall clock's); none before any launch.
    static std::optional<int64_t> FirstLaunchDateMs();
    static AnalyticsSession Session();

    // A new launch: the launch and session counts grow by one, the session gets a new id, and the first
    // launch date is set when there is none. Called once per process by the SDK root.
    static void CountLaunch();
    static void CountGame();
    static void CountInterstitialShown();
    static void CountRewardedVideoShown();

    // Forgets what is in memory (not the file); the next use reads the file again.
    static void ResetForTests();
};

} // namespace engine
