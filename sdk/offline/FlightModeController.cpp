/*
 * Handles play without a connection: it can refuse to start a game, interrupt a running one with a
 * pop-up, and show bundled videos in place of ads. Nearly all of it depends on `config`, which is
 * filled once, by the SDK's init event or by a fallback timer; until then games start freely and
 * no connection watcher is set up. The start pop-up and the in-game pop-up share one blocker
 * object, and _isInGamePopupOpen tells which rules apply to it. A fake ad runs from ShowAds
 * through the countdown to CloseAd, while Update copies its frames to the screen.
 */
#include "sdk/offline/FlightModeController.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoTexture.h"
#include "sdk/AnalyticsStorageHelper.h"

#include <filesystem>
#include <utility>

namespace sdk
{

// The registered names are not always the members' names: "_PopUpBlocker" maps to m_PopUpBlocker,
// and the two renderers differ in the same way.
ENGINE_REGISTER_TYPE(FlightModeController, "sdk.FlightModeController")
{
    type.Field("_PopUpBlocker", &FlightModeController::m_PopUpBlocker)
        .Field("_ads", &FlightModeController::_ads)
        .Field("_videoParent", &FlightModeController::_videoParent)
        .Field("_videoPlayerTemplate", &FlightModeController::_videoPlayerTemplate)
        .Field("_closeButton", &FlightModeController::_closeButton)
        .Field("_counterObject", &FlightModeController::_counterObject)
        .Field("_counterText", &FlightModeController::_counterText)
        .Field("_popUpText", &FlightModeController::_popUpText)
        .Field("_popupCloseButton", &FlightModeController::_popupCloseButton)
        .Field("_counterFill", &FlightModeController::_counterFill)
        .Field("_TallAspectRenderer", &FlightModeController::m_TallAspectRenderer)
        .Field("_ShortAspectRenderer", &FlightModeController::m_ShortAspectRenderer);
    type.Method("CloseAd", &FlightModeController::CloseAd);
    type.Method("ClosePopUp", &FlightModeController::ClosePopUp);
}

namespace
{
engine::Handle<FlightModeController> s_Instance;

// Skips a reference that does not resolve, so a scene without, say, a counter object still runs
// the rest of the flow.
void SetActive(const engine::Handle<engine::GameObject>& object, bool active)
{
    if (engine::GameObject* target = object.Get())
        target->SetActive(active);
}

int GameCount()
{
    return AnalyticsStorageHelper::Instance().GetGameCount();
}

EventProperties GameCountProperties()
{
    EventProperties properties = EventProperties::object();
    properties["Game_count"] = GameCount();
    return properties;
}

EventProperties FakeAdProperties(const std::string& videoName)
{
    EventProperties properties = EventProperties::object();
    properties["Ad_Name"] = videoName;
    properties["Game_count"] = GameCount();
    return properties;
}
} // namespace

FlightModeController* FlightModeController::Instance()
{
    return s_Instance.Get();
}

// Turns an _ads entry into a path below kVideoFolder, or nothing when the entry does not name a
// file there. "a/./b.mp4" becomes a/b.mp4 inside the folder, while "/b.mp4", "../b.mp4" and "a/"
// are refused.
std::optional<std::string> FlightModeController::FakeAdPath(std::string_view name)
{
    // A backslash separates folders on Windows but is an ordinary character elsewhere, so it is
    // refused to give an entry one meaning on all platforms. A null character would cut the name
    // short wherever it is read as a C string.
    if (name.empty() || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::filesystem::path path(name);
    // Joining a path that has a root would discard kVideoFolder, because operator/ lets an
    // absolute right-hand side replace the left.
    if (path.has_root_name() || path.has_root_directory())
        return std::nullopt;
    // Checked before normalising, which would fold "a/../b.mp4" into "b.mp4" and hide the step up;
    // such an entry is refused even though it ends inside the folder.
    for (const std::filesystem::path& part : path)
        if (part == "..")
            return std::nullopt;
    const std::filesystem::path normal = path.lexically_normal();
    // "./" normalises to ".", which counts as having a filename and so needs its own test; "a/"
    // keeps its slash and has none.
    if (normal.empty() || normal == "." || !normal.has_filename())
        return std::nullopt;
    return (std::filesystem::path(kVideoFolder) / normal).generic_string();
}

void FlightModeController::Awake()
{
    // A second controller removes its own object and returns before it subscribes or starts the
    // fallback timer, leaving the first one in charge.
    if (FlightModeController* existing = Instance(); existing && existing != this)
    {
        engine::Log::Error("{}", kDuplicateError);
        engine::Runtime::Destroy(&GetGameObject());
        return;
    }
    s_Instance = this;
    engine::Handle<FlightModeController> self(this);
    m_InitFinishedToken = Corvex::SubscribeOnInitFinishedEvent(
        [self](const CorvexInitCallbackResult& result)
        {
            if (FlightModeController* controller = self.Get())
                controller->OnCorvexInitFinished(result);
        });
    engine::Runtime::DontDestroyOnLoad(GetGameObject());
    m_WaitForCX = StartRoutine(WaitForCX());
    SetActive(_videoParent, false);
    ChooseVideoImage();
    SetActive(m_PopUpBlocker, false);
}

void FlightModeController::OnDestroy(engine::DestroyReason)
{
    Corvex::UnSubscribeOnInitFinishedEvent(m_InitFinishedToken);
}

void FlightModeController::ChooseVideoImage()
{
    // Whole-number width / height: 0 on every portrait screen, which shows the short-aspect image.
    const int height = engine::Screen::Height();
    // Integer division: 1920 x 1080 gives 1 and takes the tall-aspect image, as does a square
    // screen. A height of 0 is treated as portrait instead of being divided by.
    const int ratio = height > 0 ? engine::Screen::Width() / height : 0;
    const bool portrait = ratio <= 0;
    engine::RawImage* kept = portrait ? m_ShortAspectRenderer.Get() : m_TallAspectRenderer.Get();
    engine::RawImage* dropped = portrait ? m_TallAspectRenderer.Get() : m_ShortAspectRenderer.Get();
    // When both images sit on one object, destroying the unused one would take the kept one with
    // it, so that object is left alone.
    if (dropped && (!kept || &dropped->GetGameObject() != &kept->GetGameObject()))
        engine::Runtime::Destroy(&dropped->GetGameObject());
    m_VideoRenderer = kept;
}

engine::Routine FlightModeController::WaitForCX()
{
    co_await engine::WaitForSeconds(kInitFallbackSeconds);
    // The init event does not stop this routine, so it also wakes after a normal start and then
    // has nothing to do.
    if (!m_CXCompleted)
        OnCorvexInitFinished({});
}

// Reached from the event or from WaitForCX, whichever is first; the flag makes the second call a
// no-op, so the fake ads are prepared once.
void FlightModeController::OnCorvexInitFinished(const CorvexInitCallbackResult&)
{
    if (m_CXCompleted)
        return;
    m_CXCompleted = true;
    config = Corvex::GetItemOrDefault<FlightModeConfig>();
    Corvex::UnSubscribeOnInitFinishedEvent(m_InitFinishedToken);
    engine::VideoPlayer* videoTemplate = _videoPlayerTemplate.Get();
    // A template already marked for destruction counts as absent, so it is neither cloned nor
    // destroyed again below.
    if (videoTemplate && videoTemplate->IsMarkedForDestroy())
        videoTemplate = nullptr;
    if (videoTemplate && config->UseFakeAd)
        PrepareFakeAds(*videoTemplate);
    // The remote text applies whether or not the scene has fake ads.
    if (!config->PopUpText.empty())
        if (engine::Text* text = _popUpText.Get())
            text->SetText(config->PopUpText);
    // Last, because PrepareFakeAds clones the template; it goes even when fake ads are switched
    // off.
    if (videoTemplate)
        engine::Runtime::Destroy(&videoTemplate->GetGameObject());
}

// Fills _videos and m_VideoNames in step, so one index serves both. A refused entry is added to
// neither: if the second of three is refused, index 1 is the third entry in both lists.
void FlightModeController::PrepareFakeAds(const engine::VideoPlayer& videoTemplate)
{
    engine::Transform* parent = videoTemplate.GetTransform().GetParent();
    for (const std::string& name : _ads)
    {
        const std::optional<std::string> path = FakeAdPath(name);
        if (!path)
        {
            engine::Log::Error("FlightModeController: _ads entry \"{}\" is not a file name inside \"{}\"; "
                               "that fake ad is left out",
                               name, kVideoFolder);
            continue;
        }
        engine::VideoPlayer& video = engine::Runtime::Instantiate(videoTemplate, parent);
        video.SetUrl(*path);
        video.GetGameObject().SetActive(false);
        _videos.emplace_back(&video);
        m_VideoNames.push_back(name);
    }
}

void FlightModeController::TryStartGame(std::function<void()> onStart)
{
    // Blocking needs every condition, so with UsePopUp off a game starts even when offline. With
    // AllowedGames at 1, a count of 0 still starts offline and a count of 1 does not.
    const bool blocked = config && config->FlightModeEnabled && GameCount() >= config->AllowedGames &&
                         config->UsePopUp && !engine::Reachability::IsOnline();
    if (blocked)
    {
        PopUpShown();
        SetActive(m_PopUpBlocker, true);
        // onStart is dropped, not kept for later: closing the pop-up starts nothing, and the
        // caller has to try again.
        return;
    }
    if (onStart)
        onStart();
}

// The in-game pop-up cannot be dismissed this way; it goes when the connection returns or the game
// unregisters.
void FlightModeController::ClosePopUp()
{
    if (!_isInGamePopupOpen)
        SetActive(m_PopUpBlocker, false);
}

void FlightModeController::RegisterToInGameDisconnection(std::function<void()> onDisconnected,
                                                         std::function<void()> onReconnected)
{
    if (!config || !config->FlightModeEnabled || !config->InGamePopupEnabled ||
        GameCount() < config->AllowedGames)
        return;
    // Kept first: a watcher restarted while offline shows the pop-up in its first poll.
    _onInGameDisconnection = std::move(onDisconnected);
    _onInGameReconnection = std::move(onReconnected);
    // A watcher already running is left alone and simply uses the new callbacks from its next
    // change on.
    if (!IsWatchingConnection())
        m_Tracker = StartRoutine(WatchConnection());
}

void FlightModeController::UnregisterFromInGameDisconnection()
{
    if (!config || !config->InGamePopupEnabled)
        return;
    StopRoutine(m_Tracker);
    m_Tracker = {};
    // Closed without the reconnection callback, since the connection has not come back; the
    // watcher is stopped first so that it cannot open the pop-up again.
    if (_isInGamePopupOpen)
        HideInGamePopup(false);
    _onInGameDisconnection = nullptr;
    _onInGameReconnection = nullptr;
}

bool FlightModeController::IsWatchingConnection() const
{
    return engine::RoutineScheduler::IsRunning(m_Tracker);
}

engine::Routine FlightModeController::WatchConnection()
{
    // Real time: the game's time scale is 0 while the in-game pop-up shows.
    while (true)
    {
        // The branch is chosen by the previous poll's result, so it takes two offline polls in a
        // row to open the pop-up. A drop seen once only leads to another INGAME_ONLINE_CHECK wait,
        // and if the next poll is online again nothing is shown. Closing needs just one online
        // poll.
        const bool wasOnline = _isCurrentlyOnline;
        _isCurrentlyOnline = engine::Reachability::IsOnline();
        if (wasOnline)
        {
            co_await engine::WaitForSecondsRealtime(INGAME_ONLINE_CHECK);
        }
        else if (!_isCurrentlyOnline)
        {
            if (!_isInGamePopupOpen)
                ShowInGamePopup(true);
            co_await engine::WaitForSecondsRealtime(INGAME_OFFLINE_CHECK);
        }
        else
        {
            if (_isInGamePopupOpen)
                HideInGamePopup(true);
            co_await engine::WaitForSecondsRealtime(INGAME_ONLINE_CHECK);
        }
    }
}

void FlightModeController::ShowInGamePopup(bool withCallback)
{
    Report("offline_mode_ingame_popup_on", GameCountProperties());
    // Set before the callback runs, so that ClosePopUp already refuses to hide the blocker if it
    // is called from there.
    _isInGamePopupOpen = true;
    SetActive(m_PopUpBlocker, true);
    SetActive(_popupCloseButton, false);
    // A copy: the callback may register or unregister.
    if (std::function<void()> callback = _onInGameDisconnection; withCallback && callback)
        callback();
}

void FlightModeController::HideInGamePopup(bool withCallback)
{
    Report("offline_mode_ingame_popup_off", GameCountProperties());
    _isInGamePopupOpen = false;
    SetActive(m_PopUpBlocker, false);
    // Given back because the start pop-up uses the same blocker and is closed by the player.
    SetActive(_popupCloseButton, true);
    if (std::function<void()> callback = _onInGameReconnection; withCallback && callback)
        callback();
}

// Plays one randomly chosen fake ad and keeps onComplete for CloseAd. When an ad is already
// showing or no video is left, the completion runs one frame later instead, so a caller waiting on
// it is not stuck and is not called back from inside this method.
void FlightModeController::ShowAds(std::function<void()> onComplete)
{
    std::vector<std::size_t> playable;
    for (std::size_t i = 0; i < _videos.size(); ++i)
        if (_videos[i].Get())
            playable.push_back(i);
    if (m_AdShowing || playable.empty())
    {
        StartRoutine(CompleteNextFrame(std::move(onComplete)));
        return;
    }
    onAdShown = std::move(onComplete);
    for (std::size_t i : playable)
        _videos[i]->GetGameObject().SetActive(false);

    const int pick = engine::Random::Range(0, static_cast<int>(playable.size()));
    // `pick` is a position in `playable`, not in `_videos`: with videos 0 and 2 left, a pick of 1
    // gives index 2, which also finds the right name.
    const std::size_t index = playable[static_cast<std::size_t>(pick)];
    engine::VideoPlayer& video = *_videos[index];
    video.GetGameObject().SetActive(true);
    video.Prepare();
    video.Play();
    _currentVideo = &video;
    m_AdShowing = true;
    // Reset because the version belongs to the previous video; a matching number would make Update
    // skip a frame of this one.
    m_ShownFrameVersion = 0;
    SetActive(_videoParent, true);
    // Hidden until CountDownToClose finds the video prepared, as the image may still hold the last
    // ad's frame.
    if (engine::GameObject* image = VideoImage())
        image->SetActive(false);
    SetActive(_counterObject, false);
    SetActive(_closeButton, false);

    OnVideoAdShown(m_VideoNames[index]);
    // Remembered for CloseAd, which reports the name after it has let go of the current video.
    lastAdShown = m_VideoNames[index];
    StopRoutine(m_Countdown);
    m_Countdown = StartRoutine(CountDownToClose(_currentVideo));
}

engine::Routine FlightModeController::CompleteNextFrame(std::function<void()> onComplete)
{
    co_await engine::NextFrame();
    if (onComplete)
        onComplete();
}

// Takes a handle because the video may be destroyed during one of the waits, and tests it again
// after each. Every way through ends with the close button shown, so a broken video cannot keep
// the player in the ad.
engine::Routine FlightModeController::CountDownToClose(engine::Handle<engine::VideoPlayer> video)
{
    co_await engine::NextFrame();
    // A video that cannot be opened (logged by its decoder) or has gone leaves the close button at once.
    while (video.Get() && !video->IsPrepared() && !video->HasError())
        co_await engine::NextFrame();
    const bool playable = video.Get() && !video->HasError();
    if (playable)
    {
        ShowVideoImage();
        SetActive(_counterObject, true);
        // Real seconds, as the video plays: a paused game does not hold the ad open.
        const int adSeconds = config ? config->AdSeconds : 0;
        // With 5 seconds the text runs 5, 4, 3, 2, 1 and the fill 1, 0.8, 0.6, 0.4, 0.2. At 0 or
        // below the loop is skipped, and with it the division by adSeconds, so the button appears
        // at once.
        for (int n = adSeconds; n > 0; --n)
        {
            if (engine::Text* text = _counterText.Get())
                text->SetText(std::to_string(n));
            if (engine::UiImage* fill = _counterFill.Get())
                fill->SetFillAmount(static_cast<float>(n) / static_cast<float>(adSeconds));
            co_await engine::WaitForSecondsRealtime(1.0);
        }
    }
    SetActive(_counterObject, false);
    SetActive(_closeButton, true);
}

void FlightModeController::CloseAd()
{
    // A second press does nothing, so the finished event is reported once per ad.
    if (!m_AdShowing)
        return;
    m_AdShowing = false;
    // A countdown left running would later switch the close button on, possibly during the next
    // ad.
    StopRoutine(m_Countdown);
    m_Countdown = {};
    for (const engine::Handle<engine::VideoPlayer>& video : _videos)
        if (engine::VideoPlayer* player = video.Get())
        {
            player->Stop();
            player->GetGameObject().SetActive(false);
        }
    _currentVideo = nullptr;
    OnVideoAdFinsihed(lastAdShown);
    // Hidden before the completion runs: a completion that shows another ad activates this parent
    // again, and hiding it afterwards would cover that ad.
    SetActive(_videoParent, false);
    // Taken out first: the completion runs once, even when it shows another fake ad.
    std::function<void()> completion = std::exchange(onAdShown, nullptr);
    if (completion)
        completion();
}

engine::VideoPlayer* FlightModeController::CurrentVideo() const
{
    return _currentVideo.Get();
}

engine::GameObject* FlightModeController::VideoImage() const
{
    engine::RawImage* renderer = m_VideoRenderer.Get();
    return renderer ? &renderer->GetGameObject() : nullptr;
}

void FlightModeController::ShowVideoImage()
{
    if (engine::GameObject* image = VideoImage())
        image->SetActive(true);
}

// Copies a frame only when the video's frame version has changed since the last copy, and only
// while an ad is showing.
void FlightModeController::Update()
{
    engine::VideoPlayer* video = _currentVideo.Get();
    engine::RawImage* renderer = m_VideoRenderer.Get();
    if (!m_AdShowing || !video || !renderer || video->GetFrameVersion() == m_ShownFrameVersion)
        return;
    // A failed copy leaves m_ShownFrameVersion alone, so the same frame is tried again at the next
    // update.
    if (!engine::CopyVideoFrame(*video, m_VideoTexture, "FakeAdVideo"))
        return;
    m_ShownFrameVersion = video->GetFrameVersion();
    renderer->SetTexture(m_VideoTexture);
}

void FlightModeController::PopUpShown()
{
    Report("offline_mode_popup", GameCountProperties());
}

void FlightModeController::OnVideoAdShown(const std::string& videoName)
{
    Report("fs_fake_shown", FakeAdProperties(videoName));
}

void FlightModeController::OnVideoAdFinsihed(const std::string& videoName)
{
    Report("fs_fake_finished", FakeAdProperties(videoName));
}

// The single way out for this class's events, so they all carry the same category and provider
// list.
void FlightModeController::Report(std::string eventName, EventProperties properties)
{
    Corvex::TrackCustomEvent(std::move(eventName), std::move(properties), "custom", analyticsProviders);
}

} // namespace sdk
