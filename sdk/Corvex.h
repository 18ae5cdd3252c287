#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeInfo.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sdk
{

// What the init-finished callback receives: the consent module's view of the player.
struct CorvexInitCallbackResult
{
    bool AdsConsentGranted = false;
    bool AnalyticsConsentGranted = false;
    bool IsEmbargoCountry = false;
    bool IsAnalyticsEnforcementEnabled = false;
    std::string CountryCode = {};
};

// An event's properties: a JSON object of plain values (numbers, strings, booleans) in the order the caller
// added them. Null stands for "no map".
using EventProperties = nlohmann::ordered_json;

// The game's one door into the publisher SDK, here over the local stand-ins of engine/services: A/B cohort
// and remote configuration, the SDK's initialisation, game reports, custom analytics events, banner,
// interstitial and rewarded-video ads, the privacy settings screen and crash reports. Every operation is
// static, runs on the main thread and returns at once; ad results and init arrive later through callbacks,
// on the main thread. Each report also becomes one line of the analytics log (engine::AnalyticsLog).
//
// The SDK initialises once per process, after the root object ("Corvex", CorvexRoot) is created: after the
// services file's delay (the next frame by default), or never. Until then the cohort is "Default" and every
// item gives its record's defaults.
class Corvex
{
public:
    // Back-ends a custom event may be limited to.
    enum class AnalyticsProvider
    {
        Kesslyn = 0, // the publisher's own analytics
        GameAnalytics = 1,
        FirebaseAnalytics = 2,
        Adjust = 3,
    };
    static std::string_view AnalyticsProviderName(AnalyticsProvider provider);

    using InitFinishedCallback = std::function<void(const CorvexInitCallbackResult&)>;

    // The callback runs once, when the SDK has finished initialising (cohort and items are final then).
    // Subscribed after that, it runs on the next frame. The token unsubscribes it; a stale or empty token
    // does nothing.
    static engine::EventToken SubscribeOnInitFinishedEvent(InitFinishedCallback callback);
    static void UnSubscribeOnInitFinishedEvent(engine::EventToken& token);
    static bool IsInitFinished();

    // The main A/B test's cohort name; "Default" when the service has none, or before init has finished.
    static std::string GetPlayerCohortName();

    // A new record of class T: its constructor defaults, changed by the remote item named after the class
    // (only T's registered public fields are keys; unknown keys are ignored). A value of the wrong type keeps
    // the default and logs one error naming the item and the field. Before init: the defaults.
    template <typename T> static T GetItemOrDefault()
    {
        T record;
        ReadItemInto(T::StaticType(), static_cast<void*>(&record));
        return record;
    }

    // A game starts: counts one game in the analytics storage, then reports it.
    static void OnGameStarted(std::string levelNumber, EventProperties eventProperties = nullptr,
                              EventProperties eventContextProperties = nullptr);
    static void OnGameFinished(bool levelComplete, float score, EventProperties eventProperties = nullptr,
                               EventProperties eventContextProperties = nullptr);
    // An empty type, or no provider list, stands for the SDK's defaults.
    static void
    TrackCustomEvent(std::string eventName, EventProperties eventProperties = nullptr, std::string type = {},
                     std::optional<std::vector<AnalyticsProvider>> analyticsProviders = std::nullopt,
                     EventProperties eventContextProperties = nullptr);
    // Crash reporting: written to the log as an error.
    static void LogException(const std::exception& exception);

    // `onBannerDisplayed` (may be empty) gets the banner's height in pixels when it shows, on a later frame
    // once a banner is available.
    static void ShowBanner(std::function<void(float)> onBannerDisplayed = {});
    // `onComplete` (may be empty) runs exactly once, on a later frame: true when an interstitial was shown;
    // false when none was available or another ad was showing. The SDK's own display conditions are not
    // modelled: `ignoreConditions` is only reported.
    static void ShowInterstitial(std::function<void(bool)> onComplete, bool ignoreConditions,
                                 std::string interstitialType);
    static bool IsInterstitialAvailable(bool showLogs);
    static bool IsRewardedVideoAvailable(bool showLogs);
    // `onComplete` (may be empty) runs exactly once, on a later frame: true only when the reward was earned.
    static void ShowRewardedVideo(std::function<void(bool)> onComplete, std::string rewardedType);
    static void OnRewardedVideoButtonShown(std::string rewardedType);
    // Calls `callback` on every change of rewarded-video availability, and once at once with the current one.
    static engine::EventToken SubscribeOnRewardedVideoLoaded(std::function<void(bool)> callback,
                                                             bool showLogs);
    static void UnSubscribeOnRewardedVideoLoaded(engine::EventToken& token);
    // Opens the privacy settings screen; `onSettingsClosed` (may be empty) runs when it closes.
    static void ShowGDPRSettings(std::function<void()> onSettingsClosed = {});
    static void OnGameInteractable();

    // The `--report` entries: cohort, launch and game counts, analytics lines, init state.
    static nlohmann::ordered_json Report();

    // Forgets the root, the init state and the subscribers, and resets every stand-in (files are kept).
    static void ResetForTests();

private:
    friend class CorvexRoot;

    static void ReadItemInto(const engine::TypeInfo& type, void* record);
    // The root's start-up: reads the services files, counts the launch and logs the session start.
    // Returns the init delay (none: never). Once per process.
    static std::optional<double> StartServices();
    static void FinishInit();
    static bool HasRoot();
};

} // namespace sdk
