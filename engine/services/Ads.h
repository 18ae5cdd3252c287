#pragma once

#include "engine/core/Event.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

enum class AdKind
{
    Banner,
    Interstitial,
    RewardedVideo,
    Mrec, // the medium-rectangle ad: only its loaded flag is used
};
// "banner", "interstitial", "rewardedVideo", "mrec" (the services file's keys).
std::string_view AdKindName(AdKind kind);

// How the next showing of an ad kind ends.
enum class AdOutcome
{
    Watched, // played to its end (a rewarded video earns its reward)
    Skipped, // closed early by the player (an interstitial still counts as shown; no reward)
    Failed,  // could not be displayed: nothing is shown, the completion gets false
};

// A scripted showing: its outcome, how long it stays on screen, and whether the player clicks it.
struct AdPlay
{
    AdOutcome outcome = AdOutcome::Watched;
    // Real seconds from the showing to its close; the close comes on a later frame even for 0.
    double seconds = 0;
    bool clicked = false;
};

// The ad events that the analytics layer of the SDK raises, for the ad network's statistics.
enum class AdEventKind
{
    LoadRequest,
    Loaded,
    Shown,
    Clicked,
    Closed,
    ImpressionRevenue,
};

struct AdEvent
{
    AdEventKind kind = AdEventKind::LoadRequest;
    AdKind ad = AdKind::Interstitial;
    // "fs-<n>" or "rv-<n>": one id per loaded ad, shared by its load request, loaded, shown, clicked, closed
    // and revenue events.
    std::string impressionId = {};
    std::string placement = {};  // shown, clicked, closed: the placement given to Show
    std::string network = {};    // loaded and later: the stand-in's network name
    std::string creativeId = {}; // loaded and later
    double cpm = 0;              // loaded: the ad's CPM; revenue: the impression's revenue
    bool rewardGranted = false;  // closed: the rewarded video's reward was earned
    double durationMs = 0;       // closed: how long the ad was on screen
    int64_t frame = 0;
};

// The interstitial or rewarded video on screen now.
struct AdOnScreen
{
    AdKind kind = AdKind::Interstitial;
    std::string placement = {};
    double seconds = 0; // how long it plays, real seconds
    double elapsed = 0; // real seconds since it appeared
    bool closeRequested = false;
};

// Stand-in for the ad mediation layer. Each kind has an availability flag (none available by default), set by
// the services file, the app's options and tests. Showing an interstitial or a rewarded video completes
// exactly once, on a later frame, through the frame dispatcher: true when the interstitial was shown or the
// reward earned; false when none was available, another ad was showing, the ad failed, or (rewarded) the
// player skipped it. A shown ad counts in the analytics storage when it appears. While a kind stays
// available a new ad of it is "loaded" after each showing (new impression id). Main thread only.
class Ads
{
public:
    static bool IsAvailable(AdKind kind);
    // Changes the flag; on a change, raises AvailabilityChanged and, when it becomes available, the load
    // request and loaded events of a new ad.
    static void SetAvailable(AdKind kind, bool available);
    static Event<AdKind, bool> AvailabilityChanged;

    // How the next showings of the kind end (default: watched to the end at once). SetNextPlay scripts the
    // next showing only, ahead of the default.
    static void SetDefaultPlay(AdKind kind, AdPlay play);
    static void SetNextPlay(AdKind kind, AdPlay play);

    // Shows an interstitial or a rewarded video of the placement; `onComplete` (may be empty) is called once,
    // on a later frame.
    static void Show(AdKind kind, std::string placement, std::function<void(bool)> onComplete);
    // An interstitial or rewarded video is on screen.
    static bool IsShowing();
    // The ad on screen; none when no ad shows.
    static std::optional<AdOnScreen> OnScreen();
    // The player closes the ad on screen now: it completes on the next frame, as skipped unless its time
    // was over. Nothing happens without one.
    static void CloseShowing();

    // Shows the banner: once it is available, `onDisplayed` (may be empty) gets its height in pixels on a
    // later frame. The banner stays until HideBanner.
    static void ShowBanner(std::function<void(float)> onDisplayed);
    static void HideBanner();
    static bool IsBannerShown();
    static void SetBannerHeight(float pixels);
    // Revenue of each impression, in the impression-revenue events; loaded events carry 1000 times it as the
    // CPM.
    static void SetImpressionRevenue(double revenue);

    // Every ad event since start-up, in order; AdEvents is raised for each as it happens.
    static const std::vector<AdEvent>& History();
    static Event<const AdEvent&> AdEvents;

    static void ResetForTests();
};

} // namespace engine
