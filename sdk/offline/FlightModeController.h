#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/video/VideoPlayer.h"
#include "sdk/Corvex.h"
#include "sdk/config/ConfigRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{
class Texture;
} // namespace engine

namespace sdk
{

// The offline mode, in the "Preload" scene with its pop-up and fake-ad view, kept for the whole process.
// Switched by the remote record FlightModeConfig, read once at the SDK's init-finished event (or 3 s of game
// time after creation when the event is late); until then nothing is blocked or paused.
//
// - Before a game: TryStartGame holds the start behind the offline pop-up when offline play is blocked.
// - During a run: a watcher polls the device's reachability on real time (every 3 s online, every 1 s
//   offline) and shows the in-game pop-up, which cannot be dismissed, while the connection is lost; the run
//   controller's callbacks pause and resume the game.
// - Fake ads: one prepared video player per file of `_ads` (files in the asset folder's "videos/"), played by
//   ShowAds in place of a video ad; the close button appears after a countdown.
//
// Each report is a custom analytics event limited to the providers GameAnalytics and Kesslyn.
class FlightModeController : public engine::Component
{
    ENGINE_TYPE(FlightModeController, engine::Component)
public:
    static constexpr double INGAME_ONLINE_CHECK = 3;  // real seconds between polls while online
    static constexpr double INGAME_OFFLINE_CHECK = 1; // real seconds between polls while offline
    static constexpr double kInitFallbackSeconds = 3; // game seconds before the controller stops waiting
    static constexpr std::string_view kVideoFolder = "videos";
    static constexpr std::string_view kDuplicateError = "Two Flight Mode Controllers Present In Scene";

    // The one controller; null before it wakes and once it is gone.
    static FlightModeController* Instance();

    // Authored fields. Every reference may be null; what it names is then skipped. The data names of the
    // m_ members are "_PopUpBlocker", "_TallAspectRenderer", "_ShortAspectRenderer" (a C++ name may not start
    // with an underscore and a capital).
    engine::Handle<engine::GameObject> m_PopUpBlocker; // the offline pop-up; covers the screen while active
    // File names of the fake-ad videos, relative to the asset folder's "videos/". A name that would leave
    // that folder (absolute, "..") is refused with one error.
    std::vector<std::string> _ads;
    engine::Handle<engine::GameObject> _videoParent;          // the fake-ad view
    engine::Handle<engine::VideoPlayer> _videoPlayerTemplate; // copied once per file, then destroyed
    engine::Handle<engine::GameObject> _closeButton;          // the fake ad's close button (CloseAd)
    engine::Handle<engine::GameObject> _counterObject;        // the countdown display
    engine::Handle<engine::Text> _counterText;                // seconds left
    engine::Handle<engine::Text> _popUpText;                  // the pop-up's message
    engine::Handle<engine::GameObject> _popupCloseButton;     // the pop-up's close button (ClosePopUp)
    engine::Handle<engine::UiImage> _counterFill;             // seconds left / AdSeconds
    engine::Handle<engine::RawImage> m_TallAspectRenderer;    // the video image of landscape screens
    engine::Handle<engine::RawImage> m_ShortAspectRenderer;   // the video image of portrait screens

    // Runs `onStart` (may be empty) at once, unless offline play is blocked now: offline mode enabled, the
    // SDK's game count at least AllowedGames, UsePopUp, and no reachability. Then the pop-up shows, the
    // report "offline_mode_popup" is sent and `onStart` is dropped; the player starts again after closing it.
    void TryStartGame(std::function<void()> onStart);

    // Starts the connection watcher (once) and keeps both callbacks (replacing earlier ones), when offline
    // mode and its in-game pop-up are enabled and the SDK has counted AllowedGames games; otherwise nothing.
    // `onDisconnected` runs when the in-game pop-up shows, `onReconnected` when it hides; either may be
    // empty. The callbacks are kept until UnregisterFromInGameDisconnection: their owner unregisters before
    // it goes.
    void RegisterToInGameDisconnection(std::function<void()> onDisconnected,
                                       std::function<void()> onReconnected);
    // Stops the watcher, hides an open in-game pop-up without callbacks and forgets both callbacks. Nothing
    // unless the in-game pop-up is enabled.
    void UnregisterFromInGameDisconnection();

    // Plays one of the prepared fake ads, chosen at random; `onComplete` (may be empty) runs once, when the
    // player closes it (CloseAd). With no prepared video, or while another fake ad shows (which goes on),
    // nothing is shown and `onComplete` runs on the next frame.
    void ShowAds(std::function<void()> onComplete);
    // The fake ad's close button: stops the ad, reports it and runs its completion. Nothing without one.
    void CloseAd();
    // The pre-game pop-up's close button: hides it. The in-game pop-up hides only when the connection is
    // back.
    void ClosePopUp();

    // The analytics reports.
    void PopUpShown();
    void OnVideoAdShown(const std::string& videoName);
    void OnVideoAdFinsihed(const std::string& videoName);

    // The SDK's init-finished handler (also run by the 3-second fallback): takes the record, prepares the
    // fake ads and the pop-up's text. Once; later calls do nothing. The argument is not read.
    void OnCorvexInitFinished(const CorvexInitCallbackResult& result);

    // State, for the run controller and tests.
    bool CXCompleted() const { return m_CXCompleted; }
    // The remote record; none until the init-finished handler has run.
    const std::optional<FlightModeConfig>& Config() const { return config; }
    bool IsCurrentlyOnline() const { return _isCurrentlyOnline; }
    bool IsInGamePopupOpen() const { return _isInGamePopupOpen; }
    bool IsWatchingConnection() const;
    bool IsShowingAd() const { return m_AdShowing; }
    // The prepared players, in the order of the accepted names of `_ads`; handles read empty once gone.
    const std::vector<engine::Handle<engine::VideoPlayer>>& Videos() const { return _videos; }
    // The fake ad playing; null when none.
    engine::VideoPlayer* CurrentVideo() const;
    // The kept video image's object; null before creation or when the scene has none.
    engine::GameObject* VideoImage() const;
    const std::string& LastAdShown() const { return lastAdShown; }

    // The asset path of a fake-ad file ("videos/ad.mp4" for "ad.mp4"); none for an empty name or one that
    // would leave the folder (absolute, rooted, "..", a backslash).
    static std::optional<std::string> FakeAdPath(std::string_view name);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy(engine::DestroyReason reason) override;

private:
    engine::Routine WaitForCX();
    engine::Routine WatchConnection();
    engine::Routine CountDownToClose(engine::Handle<engine::VideoPlayer> video);
    engine::Routine CompleteNextFrame(std::function<void()> onComplete);

    void ChooseVideoImage();
    void PrepareFakeAds(const engine::VideoPlayer& videoTemplate);
    void ShowInGamePopup(bool withCallback);
    void HideInGamePopup(bool withCallback);
    void ShowVideoImage();
    void Report(std::string eventName, EventProperties properties);

    std::vector<engine::Handle<engine::VideoPlayer>> _videos;
    std::vector<std::string> m_VideoNames; // the file name of each entry of _videos
    engine::Handle<engine::RawImage> m_VideoRenderer;
    engine::Handle<engine::VideoPlayer> _currentVideo;
    bool _isCurrentlyOnline = true;
    bool _isInGamePopupOpen = false;
    engine::RoutineHandle m_Tracker; // the connection watcher, at most one
    engine::RoutineHandle m_Countdown;
    engine::RoutineHandle m_WaitForCX;
    std::function<void()> _onInGameDisconnection;
    std::function<void()> _onInGameReconnection;
    bool m_CXCompleted = false;
    std::optional<FlightModeConfig> config;
    std::function<void()> onAdShown;
    std::string lastAdShown;
    bool m_AdShowing = false;
    std::vector<Corvex::AnalyticsProvider> analyticsProviders = {Corvex::AnalyticsProvider::GameAnalytics,
                                                                 Corvex::AnalyticsProvider::Kesslyn};
    engine::EventToken m_InitFinishedToken;
    // The texture the video image shows, refreshed from the playing video's frames.
    std::shared_ptr<engine::Texture> m_VideoTexture;
    std::uint64_t m_ShownFrameVersion = 0;
};

} // namespace sdk
