/*
 * Plays the part of an ad network inside the process, driven by availability switches, preset
 * plays and real time. SetAvailable loads an ad, Show takes a play and puts it on screen, and a
 * poll posted through MainThreadDispatcher watches it until its time is up or a close was asked
 * for, then finishes it and calls back. Banners take a path of their own, with a posted display
 * step that checks its conditions again. Everything lives in one AdsState, and each AdEvent goes
 * through Raise, which records it before listeners hear it.
 */
#include "engine/services/Ads.h"

#include "engine/base/Assert.h"
#include "engine/core/Time.h"
#include "engine/services/AnalyticsStorage.h"
#include "engine/services/MainThreadDispatcher.h"

#include <array>
#include <deque>
#include <optional>

namespace engine
{

Event<AdKind, bool> Ads::AvailabilityChanged;
Event<const AdEvent&> Ads::AdEvents;

namespace
{
// Sizes the arrays indexed by AdKind, so it has to cover every AdKind value.
constexpr std::size_t kKindCount = 4;
constexpr const char* kNetworkName = "LocalStandIn";
constexpr double kDefaultRevenue = 0.01;
constexpr float kDefaultBannerHeight = 150.0f;
constexpr double kMillisecondsPerSecond = 1000.0;

// By AdKind: the services file's key and the prefix of the kind's impression ids.
struct KindNames
{
    std::string_view name;
    std::string_view impressionPrefix;
};
// The entries must stand in the order of AdKind's values, because lookups use the enum value as
// the index.
constexpr std::array<KindNames, kKindCount> kKindNames{
    {{"banner", "banner"}, {"interstitial", "fs"}, {"rewardedVideo", "rv"}, {"mrec", "mrec"}}};

struct KindState
{
    bool available = false;
    AdPlay defaultPlay;
    std::deque<AdPlay> scripted;
    std::string impressionId = {}; // of the ad loaded now; empty before the first load
    std::string creativeId = {};
};

struct Showing
{
    // Tells one showing from the next, so a poll posted for an earlier ad cannot end a later one.
    uint64_t serial = 0;
    AdKind kind = AdKind::Interstitial;
    std::string placement = {};
    AdPlay play;
    std::function<void(bool)> onComplete = {};
    double startRealTime = 0;
    std::string impressionId = {};
    std::string creativeId = {};
    bool closeRequested = false;
    bool closedBeforeEnd = false;
};

struct AdsState
{
    std::array<KindState, kKindCount> kinds;
    std::optional<Showing> showing;
    uint64_t nextSerial = 1;
    int loadCount = 0;
    std::vector<AdEvent> history;
    double revenue = kDefaultRevenue;
    float bannerHeight = kDefaultBannerHeight;
    bool bannerRequested = false;
    bool bannerShown = false;
    // True while a display step is posted but has not run; it keeps a second one from being
    // posted.
    bool bannerDisplayPending = false;
    std::function<void(float)> onBannerDisplayed;
};

AdsState& State()
{
    static AdsState state;
    return state;
}

KindState& Kind(AdKind kind)
{
    return State().kinds[static_cast<std::size_t>(kind)];
}

std::string_view ImpressionPrefix(AdKind kind)
{
    return kKindNames[static_cast<std::size_t>(kind)].impressionPrefix;
}

void Raise(AdEvent event)
{
    event.frame = Time::FrameCount();
    if (event.network.empty() && event.kind != AdEventKind::LoadRequest)
        event.network = kNetworkName;
    // Recorded first, so a listener that reads History already finds the event it is being told
    // about.
    State().history.push_back(event);
    Ads::AdEvents.Raise(State().history.back());
}

void LoadNewAd(AdKind kind)
{
    AdsState& s = State();
    KindState& k = Kind(kind);
    // One counter serves all kinds, so ids do not repeat between them: an interstitial loaded
    // first is "fs-1", a rewarded video loaded next is "rv-2" with "creative-2".
    ++s.loadCount;
    k.impressionId = std::string(ImpressionPrefix(kind)) + "-" + std::to_string(s.loadCount);
    k.creativeId = "creative-" + std::to_string(s.loadCount);
    Raise({.kind = AdEventKind::LoadRequest, .ad = kind, .impressionId = k.impressionId});
    Raise({.kind = AdEventKind::Loaded,
           .ad = kind,
           .impressionId = k.impressionId,
           .creativeId = k.creativeId,
           .cpm = s.revenue * kMillisecondsPerSecond});
}

AdPlay TakePlay(AdKind kind)
{
    KindState& k = Kind(kind);
    // Scripted plays are used up in the order they were queued, one for each call; the default
    // play serves once they run out and is never consumed.
    if (k.scripted.empty())
        return k.defaultPlay;
    AdPlay play = k.scripted.front();
    k.scripted.pop_front();
    return play;
}

void CompleteNextFrame(std::function<void(bool)> onComplete, bool result)
{
    // Posted instead of called directly, so a refused Show returns before its callback runs. An
    // empty callback is allowed.
    MainThreadDispatcher::Post(
        [onComplete = std::move(onComplete), result]
        {
            if (onComplete)
                onComplete(result);
        });
}

bool ResultOf(const Showing& showing)
{
    // An interstitial reports true even when closed early. A rewarded video needs both a Watched
    // outcome and no close before its end.
    if (showing.kind == AdKind::Interstitial)
        return true;
    return showing.play.outcome == AdOutcome::Watched && !showing.closedBeforeEnd;
}

void FinishShowing()
{
    AdsState& s = State();
    // The showing is moved out and cleared before anyone is told, so listeners and the callback
    // see no ad on screen and may start another.
    Showing showing = std::move(*s.showing);
    s.showing.reset();
    const bool result = ResultOf(showing);
    const double elapsed = Time::RealtimeSinceStartup() - showing.startRealTime;
    Raise({.kind = AdEventKind::Closed,
           .ad = showing.kind,
           .impressionId = showing.impressionId,
           .placement = showing.placement,
           .creativeId = showing.creativeId,
           .rewardGranted = showing.kind == AdKind::RewardedVideo && result,
           .durationMs = elapsed * kMillisecondsPerSecond});
    // The replacement loads before the callback, so a callback that shows the same kind again gets
    // fresh ids. Nothing loads if the kind became unavailable meanwhile.
    if (Kind(showing.kind).available)
        LoadNewAd(showing.kind);
    if (showing.onComplete)
        showing.onComplete(result);
}

// Runs once per frame while an ad is on screen, until it closes.
void PollShowing(uint64_t serial)
{
    AdsState& s = State();
    // The ad this poll was posted for has finished or been replaced, so the chain of polls stops
    // here.
    if (!s.showing || s.showing->serial != serial)
        return;
    const double elapsed = Time::RealtimeSinceStartup() - s.showing->startRealTime;
    // The tolerance keeps rounding from costing an extra frame: a 5 s ad at 4.9999999999 s counts
    // as over. A requested close also ends here, so the result is delivered from the poll and not
    // from inside CloseShowing.
    if (s.showing->closeRequested || elapsed + 1e-9 >= s.showing->play.seconds)
    {
        FinishShowing();
        return;
    }
    MainThreadDispatcher::Post([serial] { PollShowing(serial); });
}

void StartShowing(AdKind kind, std::string placement, AdPlay play, std::function<void(bool)> onComplete)
{
    AdsState& s = State();
    KindState& k = Kind(kind);
    // The ids are copied because the next load of this kind overwrites them, while the Closed
    // event must still carry the ones shown.
    Showing showing{.serial = s.nextSerial++,
                    .kind = kind,
                    .placement = std::move(placement),
                    .play = play,
                    .onComplete = std::move(onComplete),
                    .startRealTime = Time::RealtimeSinceStartup(),
                    .impressionId = k.impressionId,
                    .creativeId = k.creativeId};
    // Stored before the events go out, so listeners to Shown already find IsShowing true.
    s.showing = std::move(showing);
    const Showing& shown = *s.showing;
    Raise({.kind = AdEventKind::Shown,
           .ad = kind,
           .impressionId = shown.impressionId,
           .placement = shown.placement,
           .creativeId = shown.creativeId});
    Raise({.kind = AdEventKind::ImpressionRevenue,
           .ad = kind,
           .impressionId = shown.impressionId,
           .placement = shown.placement,
           .creativeId = shown.creativeId,
           .cpm = s.revenue});
    if (play.clicked)
        Raise({.kind = AdEventKind::Clicked,
               .ad = kind,
               .impressionId = shown.impressionId,
               .placement = shown.placement,
               .creativeId = shown.creativeId});
    // Show asserts that the kind is one of two, so the other branch means a rewarded video.
    if (kind == AdKind::Interstitial)
        AnalyticsStorage::CountInterstitialShown();
    else
        AnalyticsStorage::CountRewardedVideoShown();
    const uint64_t serial = shown.serial;
    MainThreadDispatcher::Post([serial] { PollShowing(serial); });
}

void DisplayBannerWhenReady()
{
    AdsState& s = State();
    // Called both when a banner is requested and when availability changes, so whichever condition
    // comes last starts the display.
    if (!s.bannerRequested || s.bannerShown || s.bannerDisplayPending || !Kind(AdKind::Banner).available)
        return;
    s.bannerDisplayPending = true;
    MainThreadDispatcher::Post(
        []
        {
            AdsState& state = State();
            state.bannerDisplayPending = false;
            // The banner may have been hidden or become unavailable since the post. The pending
            // flag is already cleared, so a later request or availability change can post again.
            if (!state.bannerRequested || state.bannerShown || !Kind(AdKind::Banner).available)
                return;
            state.bannerShown = true;
            Raise({.kind = AdEventKind::Shown,
                   .ad = AdKind::Banner,
                   .impressionId = Kind(AdKind::Banner).impressionId});
            // Moved out and cleared before the call, so it runs once and may itself set a new
            // callback through ShowBanner. The explicit clear is needed because a moved-from
            // std::function has an unspecified value.
            std::function<void(float)> onDisplayed = std::move(state.onBannerDisplayed);
            state.onBannerDisplayed = {};
            if (onDisplayed)
                onDisplayed(state.bannerHeight);
        });
}
} // namespace

std::string_view AdKindName(AdKind kind)
{
    return kKindNames[static_cast<std::size_t>(kind)].name;
}

bool Ads::IsAvailable(AdKind kind)
{
    return Kind(kind).available;
}

void Ads::SetAvailable(AdKind kind, bool available)
{
    KindState& k = Kind(kind);
    // Setting the same value again loads nothing and raises no event.
    if (k.available == available)
        return;
    k.available = available;
    // Loads before the change is announced, so a listener that calls Show at once gets the new
    // ad's ids.
    if (available)
        LoadNewAd(kind);
    AvailabilityChanged.Raise(kind, available);
    if (kind == AdKind::Banner)
        DisplayBannerWhenReady();
}

void Ads::SetDefaultPlay(AdKind kind, AdPlay play)
{
    Kind(kind).defaultPlay = play;
}

void Ads::SetNextPlay(AdKind kind, AdPlay play)
{
    Kind(kind).scripted.push_back(play);
}

void Ads::Show(AdKind kind, std::string placement, std::function<void(bool)> onComplete)
{
    ENGINE_ASSERT(kind == AdKind::Interstitial || kind == AdKind::RewardedVideo,
                  "Ads::Show takes an interstitial or a rewarded video");
    // Tested before TakePlay, so a refused call leaves the scripted plays untouched.
    if (State().showing || !Kind(kind).available)
    {
        CompleteNextFrame(std::move(onComplete), false);
        return;
    }
    const AdPlay play = TakePlay(kind);
    // A failed play is consumed but never reaches the screen: no Shown or Closed event, only a
    // false result.
    if (play.outcome == AdOutcome::Failed)
    {
        CompleteNextFrame(std::move(onComplete), false);
        return;
    }
    StartShowing(kind, std::move(placement), play, std::move(onComplete));
}

bool Ads::IsShowing()
{
    return State().showing.has_value();
}

std::optional<AdOnScreen> Ads::OnScreen()
{
    const std::optional<Showing>& showing = State().showing;
    if (!showing)
        return std::nullopt;
    return AdOnScreen{.kind = showing->kind,
                      .placement = showing->placement,
                      .seconds = showing->play.seconds,
                      .elapsed = Time::RealtimeSinceStartup() - showing->startRealTime,
                      .closeRequested = showing->closeRequested};
}

void Ads::CloseShowing()
{
    AdsState& s = State();
    // The first close decides the outcome; later ones cannot change closedBeforeEnd.
    if (!s.showing || s.showing->closeRequested)
        return;
    const double elapsed = Time::RealtimeSinceStartup() - s.showing->startRealTime;
    s.showing->closeRequested = true;
    // Uses the same tolerance as PollShowing, so a close in the frame where time runs out does not
    // lose the reward. A 30 s video closed at 12 s counts as closed early, at 30 s it does not.
    s.showing->closedBeforeEnd = elapsed + 1e-9 < s.showing->play.seconds;
}

void Ads::ShowBanner(std::function<void(float)> onDisplayed)
{
    AdsState& s = State();
    s.bannerRequested = true;
    // A banner already on screen stays as it is, and the new callback is neither stored nor
    // called.
    if (s.bannerShown)
        return;
    s.onBannerDisplayed = std::move(onDisplayed);
    DisplayBannerWhenReady();
}

void Ads::HideBanner()
{
    AdsState& s = State();
    // The pending flag is left alone: a display step already posted clears it, and shows nothing
    // unless the banner was requested again by then.
    s.bannerRequested = false;
    s.bannerShown = false;
    s.onBannerDisplayed = {};
}

bool Ads::IsBannerShown()
{
    return State().bannerShown;
}

void Ads::SetBannerHeight(float pixels)
{
    State().bannerHeight = pixels;
}

void Ads::SetImpressionRevenue(double revenue)
{
    State().revenue = revenue;
}

const std::vector<AdEvent>& Ads::History()
{
    return State().history;
}

void Ads::ResetForTests()
{
    // Replacing the whole state also restarts the load counter, so ids begin at 1 again. The two
    // events are static members outside that state and are cleared separately.
    State() = {};
    AvailabilityChanged.Clear();
    AdEvents.Clear();
}

} // namespace engine
