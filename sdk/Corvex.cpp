/*
 * Turns the game's calls into analytics records, ad requests and remote configuration reads on top
 * of the engine's services. StartServices opens the session; later FinishInit sets the finished
 * flag and calls the listeners who waited. Until that flag is set, the cohort and the items give
 * their defaults. One CorvexState, reached through State(), holds this progress and the init
 * subscribers. Interstitial and rewarded calls record the request, then hand engine::Ads a wrapper
 * that records the outcome before it calls the game back.
 */
#include "sdk/Corvex.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/TestReset.h"
#include "engine/services/Ads.h"
#include "engine/services/AnalyticsLog.h"
#include "engine/services/AnalyticsStorage.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/services/Privacy.h"
#include "engine/services/RemoteConfig.h"
#include "engine/services/ServiceLog.h"
#include "engine/services/Services.h"
#include "sdk/adnetwork/QelMediationAdapter.h"
#include "sdk/adnetwork/QelSdk.h"

#include <array>
#include <map>
#include <utility>

namespace sdk
{
namespace
{
constexpr const char* kDefaultCohort = "Default";
// Indexed by the value of AnalyticsProvider, so the order here must match the enum, and a new
// provider needs an entry in both.
constexpr std::array kProviderNames{"Kesslyn", "GameAnalytics", "FirebaseAnalytics", "Adjust"};

struct InitListener
{
    uint64_t id = 0;
    Corvex::InitFinishedCallback callback;
};

// A subscription sits in `waiting` or in `late`, not in both, and the two share one id counter.
// Ids start at 1, so 0 is not handed out.
struct CorvexState
{
    bool rootCreated = false;
    bool initFinished = false;
    uint64_t nextListenerId = 1;
    // Waiting for the end of init, in subscription order.
    std::vector<InitListener> waiting;
    // Subscribed after init: each runs on the frame after its subscription unless unsubscribed first.
    std::map<uint64_t, Corvex::InitFinishedCallback> late;
};

// Built on the first call, so it needs no set-up order among static objects.
CorvexState& State()
{
    static CorvexState state;
    return state;
}

// Reads the privacy state at the moment of the call, so a late listener gets the values current
// when it runs, not those from the end of init.
CorvexInitCallbackResult InitResult()
{
    const engine::PrivacyState& privacy = engine::Privacy::Current();
    return {.AdsConsentGranted = privacy.adsConsent,
            .AnalyticsConsentGranted = privacy.analyticsConsent,
            .IsEmbargoCountry = privacy.embargoCountry,
            .IsAnalyticsEnforcementEnabled = privacy.analyticsEnforcement,
            .CountryCode = privacy.countryCode};
}

void RunLateListener(uint64_t id)
{
    auto& late = State().late;
    auto it = late.find(id);
    // The entry is gone if the listener unsubscribed between its subscription and this frame.
    if (it == late.end())
        return;
    // The callback is moved out and its entry erased before the call, so it runs once and may
    // itself subscribe or unsubscribe without disturbing the entry in use.
    Corvex::InitFinishedCallback callback = std::move(it->second);
    late.erase(it);
    if (callback)
        callback(InitResult());
}

void Record(engine::AnalyticsRecord record)
{
    engine::AnalyticsLog::Record(std::move(record));
}

// The double that prints like the float (0.1f logs as 0.1, not 0.10000000149011612).
double ShortestDouble(float value)
{
    return std::stod(fmt::format("{}", value));
}

// Hands `available` back unchanged whether or not it logs, so callers can log and answer in one
// expression.
bool ReportAvailability(std::string_view what, bool available, bool showLogs)
{
    if (showLogs)
        engine::ServiceLog::Write(engine::LogLevel::Info, "ADS", "Corvex",
                                  fmt::format("{} available: {}", what, available));
    return available;
}

// Shows an ad through the stand-in and reports the request and its outcome.
void ShowAd(engine::AdKind kind, std::string_view reportPrefix, std::string placement,
            std::function<void(bool)> onComplete, engine::AnalyticsRecord request)
{
    request.kind = std::string(reportPrefix) + "_requested";
    request.name = placement;
    // Recorded before the ad is asked for, so the request's line precedes its result in the log.
    // For a prefix of "rewarded" the pair is "rewarded_requested" and "rewarded_result".
    Record(std::move(request));
    engine::Ads::Show(
        kind, placement,
        [prefix = std::string(reportPrefix), placement, onComplete = std::move(onComplete)](bool result)
        {
            Record({.kind = prefix + "_result", .name = placement, .outcome = result});
            if (onComplete)
                onComplete(result);
        });
}
} // namespace

std::string_view Corvex::AnalyticsProviderName(AnalyticsProvider provider)
{
    return kProviderNames[static_cast<std::size_t>(provider)];
}

engine::EventToken Corvex::SubscribeOnInitFinishedEvent(InitFinishedCallback callback)
{
    CorvexState& s = State();
    const uint64_t id = s.nextListenerId++;
    if (!s.initFinished)
    {
        s.waiting.push_back({id, std::move(callback)});
        return {id};
    }
    s.late.emplace(id, std::move(callback));
    // Only the id is posted, not the callback: the map keeps ownership, so unsubscribing before
    // the task runs leaves it nothing to call.
    engine::MainThreadDispatcher::Post([id] { RunLateListener(id); });
    return {id};
}

void Corvex::UnSubscribeOnInitFinishedEvent(engine::EventToken& token)
{
    CorvexState& s = State();
    // The token doesn't tell which of the two containers holds the listener, so both are searched;
    // an id found in neither changes nothing. The token is then emptied for the caller.
    std::erase_if(s.waiting, [&](const InitListener& listener) { return listener.id == token.id; });
    s.late.erase(token.id);
    token = {};
}

bool Corvex::IsInitFinished()
{
    return State().initFinished;
}

void Corvex::FinishInit()
{
    CorvexState& s = State();
    if (s.initFinished)
        return;
    // Set before any listener runs: a callback can then read the real cohort and items, and one
    // that subscribes again goes to `late` instead of a list that won't be run again.
    s.initFinished = true;
    QelMediationAdapter::Initialize(engine::Privacy::Current());
    // The list is detached first, because a callback may unsubscribe and so erase from `waiting`
    // while the loop below is running.
    const std::vector<InitListener> listeners = std::exchange(s.waiting, {});
    const CorvexInitCallbackResult result = InitResult();
    for (const InitListener& listener : listeners)
        if (listener.callback)
            listener.callback(result);
}

std::string Corvex::GetPlayerCohortName()
{
    const std::string& cohort = engine::RemoteConfig::CohortName();
    // A cohort the service already knows is held back until init finishes, so early readers agree
    // on the default.
    if (!IsInitFinished() || cohort.empty())
        return kDefaultCohort;
    return cohort;
}

// `record` must point to an object of the class that `type` describes, since the fields are
// written through an untyped pointer. Returning early leaves its constructor defaults in place.
void Corvex::ReadItemInto(const engine::TypeInfo& type, void* record)
{
    if (!IsInitFinished())
        return;
    const nlohmann::json* item = engine::RemoteConfig::Item(type.Name());
    if (!item)
        return;
    if (!item->is_object())
    {
        engine::Log::Error(
            "remote configuration: item \"{}\": expected an object of fields, got {}; using the defaults",
            type.Name(), item->dump());
        return;
    }
    for (const auto& [key, value] : item->items())
    {
        if (!type.FindField(key))
            continue;
        engine::FieldReadContext ctx;
        ctx.file = "remote configuration item " + type.Name();
        // Each key is read through its own one-field object, so a bad value costs only that field.
        // If "speed" holds text where a number is expected and "lives" holds 3, "lives" is still
        // applied and one error names "speed".
        if (!engine::fields::ReadFields(type, record, nlohmann::json{{key, value}}, ctx))
            engine::Log::Error("remote configuration: item \"{}\" field \"{}\": {}; keeping the default",
                               type.Name(), key, ctx.error);
    }
}

void Corvex::OnGameStarted(std::string levelNumber, EventProperties eventProperties,
                           EventProperties eventContextProperties)
{
    engine::AnalyticsStorage::CountGame();
    Record({.kind = "game_started",
            .properties = std::move(eventProperties),
            .contextProperties = std::move(eventContextProperties),
            .level = std::move(levelNumber)});
}

void Corvex::OnGameFinished(bool levelComplete, float score, EventProperties eventProperties,
                            EventProperties eventContextProperties)
{
    Record({.kind = "game_finished",
            .properties = std::move(eventProperties),
            .contextProperties = std::move(eventContextProperties),
            .status = levelComplete ? "complete" : "fail",
            .score = ShortestDouble(score)});
}

void Corvex::TrackCustomEvent(std::string eventName, EventProperties eventProperties, std::string type,
                              std::optional<std::vector<AnalyticsProvider>> analyticsProviders,
                              EventProperties eventContextProperties)
{
    engine::AnalyticsRecord record{.kind = "custom",
                                   .name = std::move(eventName),
                                   .properties = std::move(eventProperties),
                                   .contextProperties = std::move(eventContextProperties)};
    if (analyticsProviders)
    {
        // Makes the list present even if the caller's is empty, so an empty list stays distinct
        // from no list at all.
        record.providers.emplace();
        for (AnalyticsProvider provider : *analyticsProviders)
            record.providers->emplace_back(AnalyticsProviderName(provider));
    }
    if (!type.empty())
        record.type = std::move(type);
    Record(std::move(record));
}

void Corvex::LogException(const std::exception& exception)
{
    engine::ServiceLog::ReportException(exception);
}

void Corvex::ShowBanner(std::function<void(float)> onBannerDisplayed)
{
    engine::Ads::ShowBanner(
        [onBannerDisplayed = std::move(onBannerDisplayed)](float height)
        {
            // The record is written before the game's callback, and also when there is no
            // callback.
            Record({.kind = "banner_shown", .properties = {{"height", height}}});
            if (onBannerDisplayed)
                onBannerDisplayed(height);
        });
}

void Corvex::ShowInterstitial(std::function<void(bool)> onComplete, bool ignoreConditions,
                              std::string interstitialType)
{
    ShowAd(engine::AdKind::Interstitial, "interstitial", std::move(interstitialType), std::move(onComplete),
           {.properties = {{"ignore_conditions", ignoreConditions}}});
}

bool Corvex::IsInterstitialAvailable(bool showLogs)
{
    return ReportAvailability("interstitial", engine::Ads::IsAvailable(engine::AdKind::Interstitial),
                              showLogs);
}

bool Corvex::IsRewardedVideoAvailable(bool showLogs)
{
    return ReportAvailability("rewarded video", engine::Ads::IsAvailable(engine::AdKind::RewardedVideo),
                              showLogs);
}

void Corvex::ShowRewardedVideo(std::function<void(bool)> onComplete, std::string rewardedType)
{
    ShowAd(engine::AdKind::RewardedVideo, "rewarded", std::move(rewardedType), std::move(onComplete), {});
}

void Corvex::OnRewardedVideoButtonShown(std::string rewardedType)
{
    Record({.kind = "rewarded_button_shown", .name = std::move(rewardedType)});
}

engine::EventToken Corvex::SubscribeOnRewardedVideoLoaded(std::function<void(bool)> callback, bool showLogs)
{
    if (!callback)
        return {};
    engine::EventToken token = engine::Ads::AvailabilityChanged.Subscribe(
        [callback](engine::AdKind kind, bool available)
        {
            // The event reports every kind of ad, so changes for other kinds are dropped here.
            if (kind == engine::AdKind::RewardedVideo)
                callback(available);
        });
    // This first call happens before the token is returned, so the callback can't rely on the
    // caller's token yet.
    callback(IsRewardedVideoAvailable(showLogs));
    return token;
}

void Corvex::UnSubscribeOnRewardedVideoLoaded(engine::EventToken& token)
{
    engine::Ads::AvailabilityChanged.Unsubscribe(token);
}

void Corvex::ShowGDPRSettings(std::function<void()> onSettingsClosed)
{
    Record({.kind = "privacy_screen"});
    engine::Privacy::ShowSettingsScreen(std::move(onSettingsClosed));
}

void Corvex::OnGameInteractable()
{
    Record({.kind = "game_interactable"});
}

bool Corvex::HasRoot()
{
    return State().rootCreated;
}

std::optional<double> Corvex::StartServices()
{
    CorvexState& s = State();
    // Set first, so that HasRoot answers true for a root created from here on.
    s.rootCreated = true;
    const engine::ServiceSettings settings = engine::Services::Start();
    // Counted before the session record is built, so launch_count includes this launch: with 2
    // earlier launches it says 3.
    engine::AnalyticsStorage::CountLaunch();
    const engine::AnalyticsSession session = engine::AnalyticsStorage::Session();
    Record({.kind = "session_started",
            .properties = {{"session_id", session.id},
                           {"session_count", session.count},
                           {"launch_count", engine::AnalyticsStorage::AppLaunchCount()},
                           {"game_count", engine::AnalyticsStorage::GameCount()}}});
    return settings.initDelaySeconds;
}

// The ordered JSON type keeps the entries in the order they are assigned here.
nlohmann::ordered_json Corvex::Report()
{
    nlohmann::ordered_json report;
    report["cohort"] = GetPlayerCohortName();
    report["initFinished"] = IsInitFinished();
    report["launchCount"] = engine::AnalyticsStorage::AppLaunchCount();
    report["gameCount"] = engine::AnalyticsStorage::GameCount();
    report["interstitialsShown"] = engine::AnalyticsStorage::InterstitialShownCount();
    report["rewardedVideosShown"] = engine::AnalyticsStorage::RewardedVideoShownCount();
    report["analyticsEvents"] = engine::AnalyticsLog::Count();
    return report;
}

void Corvex::ResetForTests()
{
    // Replacing the whole state also drops pending listeners and restarts the ids at 1, so tokens
    // taken before a reset must not be used after it.
    State() = {};
    QelSdk::ResetForTests();
    engine::Services::ResetForTests();
}
ENGINE_REGISTER_TEST_RESET(AboveEngine, Corvex, &Corvex::ResetForTests);

} // namespace sdk
