/*
 * Drives a FlightModeController over a hand-built scene tree, with a simulated connection and
 * frames stepped by the test. It checks when a pop-up holds back the start of a game, when a lost
 * connection pauses a running one, and how fake ads play and complete. Boot places the settings,
 * creates the SDK root, builds the controller and runs the frame on which init finishes. After
 * that the tests call the controller and read the outcome from the tree, the callbacks and the
 * analytics log. Connection state, game counts, assets and time are shared by the whole process,
 * so tests set them before the step that reads them.
 */
#include "sdk/offline/FlightModeController.h"

#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/platform/Reachability.h"
#include "engine/render/Texture.h"
#include "engine/services/AnalyticsLog.h"
#include "engine/services/AnalyticsStorage.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/video/FfmpegVideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "tests/sdk/SdkFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace sdk
{
namespace
{
using engine::GameObject;
using engine::NetworkReachability;
using engine::Reachability;

// The record's item in the services file, on top of the constructor defaults.
nlohmann::ordered_json FlightItem(nlohmann::ordered_json fields)
{
    // A braced list of pairs with string keys becomes a JSON object, so the inner braces make one
    // item named FlightModeConfig. Fields left out keep their defaults: a call with just PopUpText
    // leaves the mode off.
    return {{"kind", "services"}, {"items", {{"FlightModeConfig", std::move(fields)}}}};
}

// What offline play needs before it is blocked: the mode on, one game allowed.
nlohmann::ordered_json EnabledFields()
{
    // UsePopUp is not listed because it defaults to true. With one game counted and no connection,
    // these two fields are enough to hold a start.
    return {{"FlightModeEnabled", true}, {"AllowedGames", 1}};
}

// The custom events the controller reported, by name, in order.
std::vector<std::string> CustomEventNames()
{
    std::vector<std::string> names;
    for (const auto& line : engine::AnalyticsLog::LinesOfKind("custom"))
        names.push_back(line["name"].get<std::string>());
    return names;
}

// The controller's scene tree, built as the "Preload" template builds it: the pop-up with its message and
// close button, the fake-ad view with both video images, the countdown and the close button, and the video
// template under a holder of its own.
struct Tree
{
    // Raw pointers serve the objects that outlive the init frame. Anything destroyed during it is
    // also held through a Handle, which reads as null once its object is gone.
    GameObject* root = nullptr;
    GameObject* popUp = nullptr;
    GameObject* popUpClose = nullptr;
    engine::Text* popUpText = nullptr;
    GameObject* adView = nullptr;
    // One of these two pointers goes stale after the init frame, so ask the handles below which
    // image survived. The fake-ad tests read shortImage and therefore depend on the fixture's
    // screen keeping that one.
    engine::RawImage* tallImage = nullptr;
    engine::RawImage* shortImage = nullptr;
    // The images' objects: the one that does not suit the screen goes at the end of the first frame.
    engine::Handle<GameObject> tallObject;
    engine::Handle<GameObject> shortObject;
    GameObject* counter = nullptr;
    engine::Text* counterText = nullptr;
    engine::UiImage* counterFill = nullptr;
    GameObject* adClose = nullptr;
    GameObject* videoHolder = nullptr;
    engine::Handle<engine::VideoPlayer> videoTemplate; // destroyed at the end of the init frame
};

// Passing the RectTransform type gives the object a UI transform in place of the plain one that
// the root and the video objects get.
GameObject& UiChild(const std::string& name, GameObject& parent)
{
    return GameObject::Create(name, &parent.GetTransform(), engine::RectTransform::StaticType());
}

// Base fixture for the controller tests. The derived fixtures add their own boot helpers for the
// connection watcher and for fake ads, but share its tree, its placeholder videos and Boot.
class FlightModeControllerTest : public testing::SdkFixture
{
protected:
    void SetUp() override
    {
        // The base goes first here and last in TearDown, so the assets installed below live
        // entirely within the base fixture's setup.
        SdkFixture::SetUp();
        // Each key is the video's path with ".json" added, and the entry describes a clip of one
        // colour. At 8 seconds a clip outlasts the default countdown of 5, and the two colours let
        // a test tell which one is on screen.
        engine::AssetSource::InstallMemory(
            {{"videos/red.mp4.json",
              R"({"kind": "video", "length": 8, "width": 4, "height": 2, "color": [1, 0, 0]})"},
             {"videos/blue.mp4.json",
              R"({"kind": "video", "length": 8, "width": 4, "height": 2, "color": [0, 0, 1]})"}});
    }
    void TearDown() override
    {
        // The decoder factory is global. Left in place, the FFmpeg decoder that one test installs
        // would also serve the later tests, which expect placeholder videos.
        engine::Video::SetDecoderFactory({});
        engine::AssetSource::InstallMemory({});
        SdkFixture::TearDown();
    }

    // A controller over its tree, awake before the SDK starts; `ads` are its fake-ad names.
    FlightModeController& MakeController(std::vector<std::string> ads = {})
    {
        // Each call overwrites m_Tree, so a test that builds a second controller must copy the
        // first tree beforehand if it still needs it.
        Tree& t = m_Tree;
        t.root = &GameObject::Create("FlightModeController");
        // The root stays inactive while the tree is put together. Otherwise the controller would
        // wake inside AddComponent, before any of its references were assigned.
        t.root->SetActive(false);
        t.popUp = &UiChild("OfflinePopUp", *t.root);
        t.popUpText = UiChild("Message", *t.popUp).AddComponent<engine::Text>();
        t.popUpText->SetText("authored message");
        t.popUpClose = &UiChild("CloseButton", *t.popUp);
        t.adView = &UiChild("FakeAd", *t.root);
        t.tallImage = UiChild("TallVideoImage", *t.adView).AddComponent<engine::RawImage>();
        t.shortImage = UiChild("ShortVideoImage", *t.adView).AddComponent<engine::RawImage>();
        t.tallObject = &t.tallImage->GetGameObject();
        t.shortObject = &t.shortImage->GetGameObject();
        t.counter = &UiChild("Counter", *t.adView);
        t.counterFill = UiChild("Fill", *t.counter).AddComponent<engine::UiImage>();
        t.counterText = UiChild("Seconds", *t.counter).AddComponent<engine::Text>();
        t.adClose = &UiChild("CloseButton", *t.adView);
        t.videoHolder = &GameObject::Create("FakeAdVideos", &t.root->GetTransform());
        // The template's parent differs from the ad view, so a test can tell that the copies go
        // under the template's parent.
        GameObject& videoObject = GameObject::Create("VideoTemplate", &t.videoHolder->GetTransform());
        videoObject.SetActive(false);
        t.videoTemplate = videoObject.AddComponent<engine::VideoPlayer>();

        FlightModeController& controller = *t.root->AddComponent<FlightModeController>();
        controller.m_PopUpBlocker = t.popUp;
        controller._ads = std::move(ads);
        // This is the view shown and hidden around an ad. Despite the member's name, the video
        // players are not placed under it.
        controller._videoParent = t.adView;
        controller._videoPlayerTemplate = t.videoTemplate;
        controller._closeButton = t.adClose;
        controller._counterObject = t.counter;
        controller._counterText = t.counterText;
        controller._popUpText = t.popUpText;
        controller._popupCloseButton = t.popUpClose;
        controller._counterFill = t.counterFill;
        controller.m_TallAspectRenderer = t.tallImage;
        controller.m_ShortAspectRenderer = t.shortImage;
        // Activation wakes the controller, so every reference must be assigned by this point.
        t.root->SetActive(true);
        return controller;
    }

    // The SDK with `settings` as its defaults file, a controller, and the frame on which init finishes.
    // `frameStep`: the frame's length in seconds.
    FlightModeController& Boot(const nlohmann::ordered_json& settings, std::vector<std::string> ads = {},
                               double frameStep = 0.02)
    {
        // The order matters: the settings must be in place before the root starts reading them,
        // and the controller must be awake before the frame that finishes init.
        PlaceAssetSettings(settings);
        CorvexRoot::Create();
        FlightModeController& controller = MakeController(std::move(ads));
        RunFrames(1, frameStep);
        // EXPECT is used because a fatal ASSERT returns without a value, which a function
        // returning a reference cannot do.
        EXPECT_TRUE(controller.CXCompleted());
        return controller;
    }

    static void CountGames(int games)
    {
        // The controller compares this count with AllowedGames, and its pop-up and ad events
        // report it as Game_count.
        for (int i = 0; i < games; ++i)
            engine::AnalyticsStorage::CountGame();
    }

    // Plays frames of `step` real seconds until real time reaches `seconds`.
    static void PlayUntilReal(double seconds, double step = 0.1)
    {
        // The small tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1 in
        // a double, which would otherwise cost an extra frame. The loop stops on the first frame
        // at or past the target, so with steps of 0.125 a target of 7.3 s after a frame ends at
        // 7.375 s.
        while (engine::Time::RealtimeSinceStartup() + 1e-9 < seconds)
            RunFrames(1, step);
    }

    Tree m_Tree;
};

TEST_F(FlightModeControllerTest, NothingBlocksOrPausesBeforeInitOrWithTheDefaults)
{
    // Offline with five games counted is past the default limit of one, so in the first half only
    // the missing record lets the start through, and in the second only the mode being off.
    Reachability::Set(NetworkReachability::NotReachable);
    CountGames(5);
    PlaceAssetSettings({{"kind", "services"}, {"initDelaySeconds", "never"}});
    CorvexRoot::Create();
    FlightModeController& controller = MakeController();
    int starts = 0;
    // The start callback runs inside the call, so the count can be checked without playing a
    // frame.
    controller.TryStartGame([&] { ++starts; });
    controller.RegisterToInGameDisconnection([] {}, [] {});
    EXPECT_EQ(starts, 1) << "before init the record is nothing";
    EXPECT_FALSE(controller.IsWatchingConnection());
    EXPECT_FALSE(controller.Config().has_value());
    controller.UnregisterFromInGameDisconnection();

    RunFrames(200); // past the 3-second fallback: the defaults, offline mode off
    ASSERT_TRUE(controller.Config().has_value());
    EXPECT_EQ(*controller.Config(), FlightModeConfig{});
    controller.TryStartGame([&] { ++starts; });
    controller.RegisterToInGameDisconnection([] {}, [] {});
    EXPECT_EQ(starts, 2);
    EXPECT_FALSE(controller.IsWatchingConnection());
    EXPECT_FALSE(m_Tree.popUp->ActiveSelf());
    EXPECT_TRUE(CustomEventNames().empty());
    // Invoking an empty std::function throws std::bad_function_call, so this call also shows that
    // the controller checks for one first.
    controller.TryStartGame({}); // an empty start is allowed
}

TEST_F(FlightModeControllerTest, TheFallbackTakesTheRecordThreeGameSecondsAfterCreationWhenInitNeverComes)
{
    // The file turns the mode on, so reading it as off below shows that the fallback took the
    // defaults and not the file's values.
    nlohmann::ordered_json settings = FlightItem(EnabledFields());
    settings["initDelaySeconds"] = "never";
    PlaceAssetSettings(settings);
    CorvexRoot::Create();
    FlightModeController& controller = MakeController();
    RunFrames(145, 0.02); // 2.9 s
    EXPECT_FALSE(controller.CXCompleted());
    // Ten more frames bring the clock to 3.1 s, just past the fallback.
    RunFrames(10, 0.02);
    EXPECT_TRUE(controller.CXCompleted());
    ASSERT_TRUE(controller.Config().has_value());
    EXPECT_FALSE(controller.Config()->FlightModeEnabled) << "before init the items read as their defaults";
}

// One row of the start table: the settings and counts to arrange, and whether the pop-up should
// hold the start.
struct StartCase
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    bool enabled;
    bool usePopUp;
    // The limit is reached when gamesCounted is equal or greater: 1 of 1 and 4 of 1 hold the
    // start, while 0 of 1 and 2 of 3 let it through.
    int allowedGames;
    int gamesCounted;
    bool online;
    // When true, the start callback must not run, the pop-up must be open and exactly one event
    // must be logged. When false, the opposite holds for all three.
    bool held;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// base beside the fixture's own.
class FlightModeStartTest : public FlightModeControllerTest, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(FlightModeStartTest, ThePopUpHoldsTheStartOnlyWhenEveryConditionHolds)
{
    const StartCase& c = GetParam();
    CountGames(c.gamesCounted);
    // Carrier data stands for being online here; other tests use the local network value, and the
    // controller accepts both.
    Reachability::Set(c.online ? NetworkReachability::ReachableViaCarrierDataNetwork
                               : NetworkReachability::NotReachable);
    FlightModeController& controller = Boot(FlightItem(
        {{"FlightModeEnabled", c.enabled}, {"UsePopUp", c.usePopUp}, {"AllowedGames", c.allowedGames}}));
    int starts = 0;
    controller.TryStartGame([&] { ++starts; });
    EXPECT_EQ(starts, c.held ? 0 : 1);
    EXPECT_EQ(m_Tree.popUp->ActiveSelf(), c.held);
    const auto lines = engine::AnalyticsLog::LinesOfKind("custom");
    // A fatal check, because the lines below index into the list.
    ASSERT_EQ(lines.size(), c.held ? 1u : 0u);
    if (c.held)
    {
        EXPECT_EQ(lines[0]["name"], "offline_mode_popup");
        // The count covers the games finished so far and leaves out the one being held back.
        EXPECT_EQ(lines[0]["properties"], nlohmann::ordered_json({{"Game_count", c.gamesCounted}}));
        EXPECT_EQ(lines[0]["type"], "custom");
        EXPECT_EQ(lines[0]["providers"], nlohmann::ordered_json({"GameAnalytics", "Kesslyn"}));
    }
}

// The first row meets every condition and the second goes further past the game limit. Each
// remaining row breaks a single condition, so a failing row points at the check responsible.
INSTANTIATE_TEST_SUITE_P(Cases, FlightModeStartTest,
                         ::testing::Values(StartCase{"AllHold", true, true, 1, 1, false, true},
                                           StartCase{"PastTheAllowedGames", true, true, 1, 4, false, true},
                                           StartCase{"FirstGameOfAllowedOne", true, true, 1, 0, false, false},
                                           StartCase{"BelowTheAllowedGames", true, true, 3, 2, false, false},
                                           StartCase{"ModeOff", false, true, 1, 1, false, false},
                                           StartCase{"NoPopUp", true, false, 1, 1, false, false},
                                           StartCase{"Online", true, true, 1, 1, true, false}),
                         [](const ::testing::TestParamInfo<StartCase>& info)
                         { return std::string(info.param.name); });

TEST_F(FlightModeControllerTest, ThePopUpsCloseButtonDismissesItAndTheNextStartGoesThroughOnceOnline)
{
    CountGames(1);
    Reachability::Set(NetworkReachability::NotReachable);
    FlightModeController& controller = Boot(FlightItem(EnabledFields()));
    int starts = 0;
    controller.TryStartGame([&] { ++starts; });
    ASSERT_TRUE(m_Tree.popUp->ActiveSelf());
    EXPECT_TRUE(m_Tree.popUpClose->ActiveSelf()) << "the pre-game pop-up can be dismissed";
    // Called directly in place of a press on the pop-up's close button.
    controller.ClosePopUp();
    EXPECT_FALSE(m_Tree.popUp->ActiveSelf());
    EXPECT_EQ(starts, 0) << "the controller does not retry the start";
    Reachability::Set(NetworkReachability::ReachableViaLocalAreaNetwork);
    // The game count is still at its limit, so being online is what lets this start through. A
    // total of one also shows that the start held earlier was dropped and not queued.
    controller.TryStartGame([&] { ++starts; });
    EXPECT_EQ(starts, 1);
}

TEST_F(FlightModeControllerTest, TheRemoteTextReplacesTheAuthoredMessageUnlessItIsEmpty)
{
    {
        // The mode is off in this record, yet the text is still applied, so the message does not
        // depend on FlightModeEnabled.
        FlightModeController& controller = Boot(FlightItem({{"PopUpText", "Reconnect, please."}}));
        EXPECT_EQ(m_Tree.popUpText->GetText(), "Reconnect, please.");
        EXPECT_NE(controller.Config(), std::nullopt);
    }
    // A second controller destroys itself while a first one exists, so the SDK has to restart
    // before the next Boot. The block above keeps the old reference from being used after this
    // point.
    Restart();
    Boot(FlightItem({{"PopUpText", ""}}));
    EXPECT_EQ(m_Tree.popUpText->GetText(), "authored message");
}

TEST_F(FlightModeControllerTest, ASecondControllerLogsAndDestroysItself)
{
    FlightModeController& first = Boot(FlightItem(EnabledFields()));
    // The call to MakeController below overwrites m_Tree, so the first tree is copied to be
    // checked at the end.
    Tree firstTree = m_Tree;
    // Capture starts before the second controller is built because it logs its error as soon as it
    // wakes.
    engine::LogCapture capture;
    MakeController();
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "Two Flight Mode Controllers Present In Scene"), 1);
    // Destruction waits for the end of a frame, so the duplicate would still be counted without
    // this one.
    RunFrames(1);
    EXPECT_EQ(FlightModeController::Instance(), &first);
    EXPECT_EQ(engine::Runtime::FindObjectsOfType<FlightModeController>().size(), 1u);
    EXPECT_TRUE(firstTree.root->ActiveSelf());
}

TEST_F(FlightModeControllerTest, ThePortraitScreenKeepsTheShortAspectImageAndALandscapeOneTheTall)
{
    // The size is set before Boot because the choice of image is made during the init frame.
    // Taller than wide keeps the image called short and wider than tall keeps the one called tall,
    // so do not infer the rule from the member names.
    engine::Input::SetScreenSize(1080, 1920);
    FlightModeController& portrait = Boot(FlightItem(EnabledFields()));
    EXPECT_EQ(m_Tree.tallObject.Get(), nullptr);
    ASSERT_NE(m_Tree.shortObject.Get(), nullptr);
    EXPECT_EQ(portrait.VideoImage(), m_Tree.shortObject.Get());

    Restart();
    engine::Input::SetScreenSize(1920, 1080);
    FlightModeController& landscape = Boot(FlightItem(EnabledFields()));
    EXPECT_EQ(m_Tree.shortObject.Get(), nullptr);
    ASSERT_NE(m_Tree.tallObject.Get(), nullptr);
    EXPECT_EQ(landscape.VideoImage(), m_Tree.tallObject.Get());
}

// The watcher: registered at the start of a run with the run controller's pause and resume. Frames of 1/8 s
// add up exactly, so each poll falls on the frame it is due.
class FlightModeWatcherTest : public FlightModeControllerTest
{
protected:
    // An eighth is a power of two, so its sums carry no rounding error: 24 frames make the
    // three-second poll interval and 8 make the one-second interval used offline.
    static constexpr double kStep = 0.125;

    static void PlayUntil(double seconds) { PlayUntilReal(seconds, kStep); }

    // Boots with every condition for watching met and registers callbacks that note the time, then
    // stop or restart the game clock as a run controller would.
    FlightModeController& BootWatching()
    {
        // One counted game reaches the AllowedGames of 1; with none, the registration below would
        // start no watcher.
        CountGames(1);
        nlohmann::ordered_json fields = EnabledFields();
        fields["InGamePopupEnabled"] = true;
        // The init frame uses the same step, so the registration time falls on the same grid of
        // eighths as the polls.
        FlightModeController& controller = Boot(FlightItem(fields), {}, kStep);
        m_RegisteredAt = engine::Time::RealtimeSinceStartup();
        controller.RegisterToInGameDisconnection(
            [this]
            {
                m_Disconnections.push_back(engine::Time::RealtimeSinceStartup());
                engine::Time::SetTimeScale(0);
            },
            [this]
            {
                m_Reconnections.push_back(engine::Time::RealtimeSinceStartup());
                engine::Time::SetTimeScale(1);
            });
        return controller;
    }

    // Real time at registration, the origin from which the tests count polls. The lists below hold
    // real times as well, since game time stops during a pause.
    double m_RegisteredAt = 0;
    std::vector<double> m_Disconnections;
    std::vector<double> m_Reconnections;
};

TEST_F(FlightModeWatcherTest, ALostConnectionPausesAtThePollAfterNextAndResumesAtTheFirstPollOnline)
{
    FlightModeController& controller = BootWatching();
    ASSERT_TRUE(controller.IsWatchingConnection());
    const double r0 = m_RegisteredAt; // polls at r0, r0 + 3, r0 + 6, ...
    PlayUntil(r0 + 4);
    // The loss falls between the polls at r0 + 3 and r0 + 6. The poll at r0 + 6 records it, and
    // the one at r0 + 9 opens the pop-up and pauses.
    Reachability::Set(NetworkReachability::NotReachable);
    PlayUntil(r0 + 8.5);
    EXPECT_TRUE(m_Disconnections.empty()) << "the poll at r0 + 6 only notes the loss";
    // The online state changes with the poll that notes the loss, one poll before the callback
    // runs.
    EXPECT_FALSE(controller.IsCurrentlyOnline());
    PlayUntil(r0 + 9.5);
    ASSERT_EQ(m_Disconnections.size(), 1u);
    EXPECT_NEAR(m_Disconnections[0], r0 + 9, 1e-9);
    EXPECT_EQ(engine::Time::TimeScale(), 0) << "the run controller paused the game";
    EXPECT_TRUE(m_Tree.popUp->ActiveSelf());
    EXPECT_FALSE(m_Tree.popUpClose->ActiveSelf()) << "the in-game pop-up cannot be dismissed";
    // With the in-game pop-up open this call has no effect; otherwise a player could go on
    // offline.
    controller.ClosePopUp();
    EXPECT_TRUE(m_Tree.popUp->ActiveSelf());

    // Polls every second on real time while offline (the game's clock stands still): back online at
    // r0 + 12.5, the poll at r0 + 13 finds it.
    PlayUntil(r0 + 12.5);
    Reachability::Set(NetworkReachability::ReachableViaLocalAreaNetwork);
    PlayUntil(r0 + 14);
    ASSERT_EQ(m_Reconnections.size(), 1u);
    EXPECT_NEAR(m_Reconnections[0], r0 + 13, 1e-9);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_FALSE(m_Tree.popUp->ActiveSelf());
    // Both pop-ups share one object, so the close button has to come back for the pre-game use.
    EXPECT_TRUE(m_Tree.popUpClose->ActiveSelf());

    // Many more polls pass while online, and none of them may report a change again.
    PlayUntil(r0 + 30);
    EXPECT_EQ(m_Disconnections.size(), 1u) << "one callback per change";
    EXPECT_EQ(m_Reconnections.size(), 1u);
    EXPECT_EQ(CustomEventNames(),
              (std::vector<std::string>{"offline_mode_ingame_popup_on", "offline_mode_ingame_popup_off"}));
}

TEST_F(FlightModeWatcherTest, TheOfflinePollsComeEverySecond)
{
    FlightModeController& controller = BootWatching();
    const double r0 = m_RegisteredAt;
    // The connection goes right after registration, so the poll at r0 has still seen it and the
    // next one is the first to miss it.
    Reachability::Set(NetworkReachability::NotReachable);
    PlayUntil(r0 + 3.5); // noted at r0 + 3, pop-up at r0 + 6
    ASSERT_TRUE(m_Disconnections.empty());
    // The wait after the noting poll is still three seconds. One-second polling starts only once
    // the pop-up is open.
    PlayUntil(r0 + 6.5);
    ASSERT_EQ(m_Disconnections.size(), 1u);
    // Online again between the offline polls at r0 + 7 and r0 + 8: found at r0 + 8, not r0 + 9.
    PlayUntil(r0 + 7.3);
    Reachability::Set(NetworkReachability::ReachableViaCarrierDataNetwork);
    PlayUntil(r0 + 8.5);
    ASSERT_EQ(m_Reconnections.size(), 1u);
    // On the three-second interval the return would not have been found before r0 + 9.
    EXPECT_NEAR(m_Reconnections[0], r0 + 8, 1e-9);
    EXPECT_TRUE(controller.IsCurrentlyOnline());
}

TEST_F(FlightModeWatcherTest, UnregisteringStopsTheWatcherAndHidesAnOpenPopUpWithoutCallbacks)
{
    FlightModeController& controller = BootWatching();
    Reachability::Set(NetworkReachability::NotReachable);
    PlayUntil(m_RegisteredAt + 6.5);
    ASSERT_TRUE(controller.IsInGamePopupOpen());
    // The resume callback is not run, so a caller that stopped the game clock in its disconnect
    // callback has to restart it on its own.
    controller.UnregisterFromInGameDisconnection();
    EXPECT_FALSE(controller.IsWatchingConnection());
    EXPECT_FALSE(m_Tree.popUp->ActiveSelf());
    EXPECT_TRUE(m_Reconnections.empty()) << "hidden without callbacks";
    EXPECT_EQ(CustomEventNames().back(), "offline_mode_ingame_popup_off");
    // Still offline for another 13.5 seconds, long enough for several polls had the watcher
    // survived.
    PlayUntil(m_RegisteredAt + 20);
    EXPECT_EQ(m_Disconnections.size(), 1u);

    // Unregistering with no pop-up open reports nothing: an "off" needs an "on" before it.
    const std::size_t reports = CustomEventNames().size();
    // This also shows that unregistering twice does no harm.
    controller.UnregisterFromInGameDisconnection();
    EXPECT_EQ(CustomEventNames().size(), reports);
}

TEST_F(FlightModeWatcherTest, ARegistrationKeepsOneWatcherAndTheLatestCallbacks)
{
    FlightModeController& controller = BootWatching();
    int latest = 0;
    // The second registration happens while a watcher is already running. It must swap the
    // callbacks without starting another, and the empty reconnect callback must be accepted.
    controller.RegisterToInGameDisconnection([&] { ++latest; }, {});
    Reachability::Set(NetworkReachability::NotReachable);
    PlayUntil(m_RegisteredAt + 6.5);
    // Two watchers would each have reached the pop-up and raised this to 2.
    EXPECT_EQ(latest, 1);
    EXPECT_TRUE(m_Disconnections.empty()) << "the earlier callbacks were replaced";
    EXPECT_EQ(CustomEventNames(), std::vector<std::string>{"offline_mode_ingame_popup_on"})
        << "one watcher, one report";
}

TEST_F(FlightModeWatcherTest, ACallbackMayUnregisterFromInsideThePoll)
{
    FlightModeController& controller = BootWatching();
    // The callback stops the watcher that is calling it and drops the registration it belongs to,
    // so the poll must not rely on either once the call returns.
    controller.RegisterToInGameDisconnection([&] { controller.UnregisterFromInGameDisconnection(); }, {});
    Reachability::Set(NetworkReachability::NotReachable);
    // The pop-up opens and closes at r0 + 6. The remaining four seconds offline would show it
    // again if any polling went on.
    PlayUntil(m_RegisteredAt + 10);
    EXPECT_FALSE(controller.IsWatchingConnection());
    EXPECT_FALSE(controller.IsInGamePopupOpen());
    EXPECT_EQ(CustomEventNames(),
              (std::vector<std::string>{"offline_mode_ingame_popup_on", "offline_mode_ingame_popup_off"}));
}

TEST_F(FlightModeControllerTest, NoWatcherWithoutTheInGamePopUpOrBeforeTheAllowedGames)
{
    {
        FlightModeController& controller = Boot(FlightItem(EnabledFields()));
        // Three games are past the one allowed, which leaves the in-game switch as the only reason
        // not to watch.
        CountGames(3);
        controller.RegisterToInGameDisconnection([] {}, [] {});
        EXPECT_FALSE(controller.IsWatchingConnection()) << "InGamePopupEnabled is off by default";
    }
    Restart();
    nlohmann::ordered_json fields = EnabledFields();
    fields["InGamePopupEnabled"] = true;
    // At most three games have been counted by now, below the five allowed, so this time the game
    // count is what prevents watching.
    fields["AllowedGames"] = 5;
    FlightModeController& controller = Boot(FlightItem(fields));
    controller.RegisterToInGameDisconnection([] {}, [] {});
    EXPECT_FALSE(controller.IsWatchingConnection());
}

// Fake ads, over placeholder videos (the null decoder's descriptions).
class FlightModeFakeAdTest : public FlightModeControllerTest
{
protected:
    // FlightModeEnabled is left at its default of false: fake ads depend on UseFakeAd and not on
    // offline mode.
    FlightModeController& BootWithAds(std::vector<std::string> ads, int adSeconds = 5)
    {
        return Boot(FlightItem({{"UseFakeAd", true}, {"AdSeconds", adSeconds}}), std::move(ads));
    }
};

TEST_F(FlightModeFakeAdTest, OnePreparedPlayerPerAcceptedNameUnderTheTemplatesParent)
{
    // The names are checked while the controller boots, so the capture has to start before that.
    engine::LogCapture capture;
    FlightModeController& controller =
        BootWithAds({"red.mp4", "../../etc/passwd", "/tmp/x.mp4", "sub/../../x.mp4", "", "blue.mp4"});
    // One error for each refused name: the two that climb out of the folder, the absolute path and
    // the empty string. The accepted names keep their order.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "_ads"), 4);
    const auto& videos = controller.Videos();
    ASSERT_EQ(videos.size(), 2u);
    EXPECT_EQ(videos[0]->GetUrl(), "videos/red.mp4");
    EXPECT_EQ(videos[1]->GetUrl(), "videos/blue.mp4");
    for (const auto& video : videos)
    {
        EXPECT_FALSE(video->GetGameObject().ActiveSelf());
        EXPECT_EQ(video->GetTransform().GetParent(), &m_Tree.videoHolder->GetTransform());
    }
    EXPECT_EQ(m_Tree.videoTemplate.Get(), nullptr) << "the template goes once copied";
}

TEST_F(FlightModeFakeAdTest, FakeAdPathsStayInsideTheVideoFolder)
{
    EXPECT_EQ(FlightModeController::FakeAdPath("ad.mp4"), "videos/ad.mp4");
    // The path is normalised, so a leading "./" disappears, while a subfolder inside the video
    // folder is kept.
    EXPECT_EQ(FlightModeController::FakeAdPath("./sub/ad.mp4"), "videos/sub/ad.mp4");
    // "a/../../ad.mp4" is refused because it climbs one level further than it descends, "sub/"
    // because it names no file, and a path with backslashes is refused outright.
    for (const char* name :
         {"", ".", "..", "../ad.mp4", "a/../../ad.mp4", "/ad.mp4", "sub\\..\\ad.mp4", "sub/"})
        EXPECT_EQ(FlightModeController::FakeAdPath(name), std::nullopt) << name;
}

TEST_F(FlightModeFakeAdTest, WithoutUseFakeAdNoPlayerIsMadeAndShowAdsCompletesOnTheNextFrame)
{
    FlightModeController& controller = Boot(FlightItem(EnabledFields()), {"red.mp4"});
    EXPECT_TRUE(controller.Videos().empty());
    int completions = 0;
    // With no ad to show, completion waits for the next frame, so a caller can finish its own work
    // after ShowAds before the callback runs.
    controller.ShowAds([&] { ++completions; });
    EXPECT_EQ(completions, 0) << "never inside the call";
    RunFrames(1);
    EXPECT_EQ(completions, 1);
    // Extra frames show that the deferred completion is not repeated.
    RunFrames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(m_Tree.adView->ActiveSelf());
    EXPECT_TRUE(CustomEventNames().empty());
}

TEST_F(FlightModeFakeAdTest, AFakeAdCountsDownThenItsCloseButtonCompletesItOnce)
{
    FlightModeController& controller = BootWithAds({"red.mp4", "blue.mp4"});
    // With two players, a draw of 0.75 lands in the upper half and picks the second, blue.mp4.
    engine::ScriptedRandom pickSecond{0.75};
    engine::ScopedRandomSource scoped(pickSecond);
    int completions = 0;
    controller.ShowAds([&] { ++completions; });
    ASSERT_TRUE(controller.IsShowingAd());
    EXPECT_EQ(controller.LastAdShown(), "blue.mp4");
    EXPECT_EQ(controller.CurrentVideo(), controller.Videos()[1].Get());
    EXPECT_TRUE(controller.CurrentVideo()->GetGameObject().ActiveSelf());
    EXPECT_FALSE(controller.Videos()[0]->GetGameObject().ActiveSelf());
    EXPECT_TRUE(m_Tree.adView->ActiveSelf());
    EXPECT_FALSE(m_Tree.shortImage->GetGameObject().ActiveSelf()) << "hidden until the video is prepared";
    EXPECT_FALSE(m_Tree.counter->ActiveSelf());
    EXPECT_FALSE(m_Tree.adClose->ActiveSelf());

    // These frames let the video get prepared, which is what reveals the image and starts the
    // countdown.
    RunFrames(3);
    EXPECT_TRUE(m_Tree.shortImage->GetGameObject().ActiveSelf());
    EXPECT_TRUE(m_Tree.counter->ActiveSelf());
    EXPECT_EQ(m_Tree.counterText->GetText(), "5");
    EXPECT_FLOAT_EQ(m_Tree.counterFill->GetFillAmount(), 1.0f);
    ASSERT_NE(m_Tree.shortImage->GetTexture(), nullptr) << "the image shows the video's frames";
    // The blue clip has full blue and the red one has none, so this pixel shows that the picked
    // video feeds the image.
    EXPECT_EQ(m_Tree.shortImage->GetTexture()->GetPixel(0, 1).b, 255);

    std::vector<std::string> shown;
    // The limit of 400 frames at 0.02 s is 8 seconds, longer than the countdown of 5, so a close
    // button that never comes fails the test instead of hanging it.
    for (int frame = 0; frame < 400 && !m_Tree.adClose->ActiveSelf(); ++frame)
    {
        if (shown.empty() || shown.back() != m_Tree.counterText->GetText())
            shown.push_back(m_Tree.counterText->GetText());
        RunFrames(1, 0.02);
    }
    // Zero is never displayed: when the last second runs out, the close button takes the counter's
    // place.
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    // The fill follows the whole number on display and not the exact time, so it stops at 1 of 5,
    // or 0.2.
    EXPECT_FLOAT_EQ(m_Tree.counterFill->GetFillAmount(), 0.2f);
    EXPECT_TRUE(m_Tree.adClose->ActiveSelf());
    EXPECT_FALSE(m_Tree.counter->ActiveSelf());
    EXPECT_EQ(completions, 0);

    // The second call finds no ad showing and does nothing, so a double press cannot complete the
    // ad twice.
    controller.CloseAd();
    controller.CloseAd();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(m_Tree.adView->ActiveSelf());
    EXPECT_FALSE(controller.Videos()[1]->GetGameObject().ActiveSelf());
    EXPECT_FALSE(controller.IsShowingAd());
    const auto lines = engine::AnalyticsLog::LinesOfKind("custom");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "fs_fake_shown");
    EXPECT_EQ(lines[0]["properties"], nlohmann::ordered_json({{"Ad_Name", "blue.mp4"}, {"Game_count", 0}}));
    EXPECT_EQ(lines[1]["name"], "fs_fake_finished");
    EXPECT_EQ(lines[1]["properties"]["Ad_Name"], "blue.mp4");
}

TEST_F(FlightModeFakeAdTest, WithZeroAdSecondsTheCloseButtonShowsOnceTheVideoIsPrepared)
{
    FlightModeController& controller = BootWithAds({"red.mp4"}, 0);
    controller.ShowAds({});
    EXPECT_FALSE(m_Tree.adClose->ActiveSelf());
    // Even with nothing to count, the button waits for the video to be prepared, which takes one
    // frame here.
    RunFrames(1);
    ASSERT_TRUE(controller.CurrentVideo()->IsPrepared());
    EXPECT_TRUE(m_Tree.adClose->ActiveSelf());
    EXPECT_FALSE(m_Tree.counter->ActiveSelf());
}

TEST_F(FlightModeFakeAdTest, AVideoThatCannotBeOpenedLeavesTheCloseButtonAtOnce)
{
    // The name passes the path rules, so a player is made for it. The failure comes from there
    // being no such asset to open.
    FlightModeController& controller = BootWithAds({"missing.mp4"});
    engine::LogCapture capture;
    int completions = 0;
    controller.ShowAds([&] { ++completions; });
    RunFrames(4);
    // At least one, because the number of error lines logged for a failed open is not part of the
    // contract.
    EXPECT_GE(capture.Count(engine::LogLevel::Error, "missing.mp4"), 1);
    EXPECT_TRUE(m_Tree.adClose->ActiveSelf()) << "the player is never stuck on a broken ad";
    controller.CloseAd();
    EXPECT_EQ(completions, 1);
}

TEST_F(FlightModeFakeAdTest, ASecondShowWhileOneShowsCompletesOnTheNextFrameAndTheFirstGoesOn)
{
    FlightModeController& controller = BootWithAds({"red.mp4"});
    int first = 0;
    int second = 0;
    controller.ShowAds([&] { ++first; });
    // The running ad is not interrupted or queued behind; the second caller gets its completion as
    // if there were no ad to show.
    controller.ShowAds([&] { ++second; });
    RunFrames(1);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(controller.IsShowingAd());
    controller.CloseAd();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // The refused call reports nothing, so one ad leaves one shown and finished pair.
    EXPECT_EQ(CustomEventNames(), (std::vector<std::string>{"fs_fake_shown", "fs_fake_finished"}));
}

TEST_F(FlightModeFakeAdTest, ACloseDuringTheCountdownStopsItAndTheNextAdCountsFromTheStart)
{
    FlightModeController& controller = BootWithAds({"red.mp4"});
    int completions = 0;
    // The completion runs inside CloseAd and shows another ad at once. The controller must have
    // let go of the finished ad by then, or this call would be turned away as a second show.
    controller.ShowAds(
        [&]
        {
            ++completions;
            controller.ShowAds({}); // the completion may show another ad
        });
    // The first of these 60 frames goes to preparing the video, so between 2 and 3 seconds have
    // been counted and the text reads 3.
    RunFrames(60, 0.05); // 3 s into the countdown
    ASSERT_EQ(m_Tree.counterText->GetText(), "3");
    controller.CloseAd();
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(controller.IsShowingAd());
    RunFrames(3);
    EXPECT_EQ(m_Tree.counterText->GetText(), "5");
    // The first countdown had about 2 seconds left when it was closed. Had it kept running, its
    // close button would appear within these 3 seconds.
    RunFrames(60, 0.05);
    EXPECT_FALSE(m_Tree.adClose->ActiveSelf()) << "no close button left over from the first countdown";
}

// The clips shipped in assets/videos (tools/videogen) are real videos: played through the FFmpeg decoder
// as the game plays them, the video image shows the clip's background and its white countdown digit.
TEST_F(FlightModeFakeAdTest, TheShippedFakeAdPlaysThroughTheRealDecoder)
{
    std::ifstream in(std::string(CHISELRUN_SOURCE_DIR) + "/assets/videos/fake_ad_1.mp4", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // A clip that could not be read leaves the stream empty, so the test stops here and not at a
    // less obvious decoder error.
    ASSERT_FALSE(bytes.str().empty());
    // This replaces the placeholder descriptions. The real bytes sit under the path that the
    // controller builds from the ad's name.
    engine::AssetSource::InstallMemory({{"videos/fake_ad_1.mp4", bytes.str()}});
    // Installed before Boot, so that the players made during init use this decoder.
    engine::FfmpegVideoDecoder::InstallAsDefault();
    FlightModeController& controller = BootWithAds({"fake_ad_1.mp4"});
    controller.ShowAds({});
    RunFrames(3);
    const engine::VideoPlayer& video = *controller.CurrentVideo();
    EXPECT_EQ(video.GetWidth(), 270);
    EXPECT_EQ(video.GetHeight(), 480);
    EXPECT_NEAR(video.GetLength(), 6.0, 0.11);
    const std::shared_ptr<engine::Texture>& texture = m_Tree.shortImage->GetTexture();
    ASSERT_NE(texture, nullptr);
    // Lossy compression and colour conversion shift the values slightly, so each channel may
    // differ by up to 29.
    const auto near = [](engine::Color32 pixel, int r, int g, int b)
    { return std::abs(pixel.r - r) < 30 && std::abs(pixel.g - g) < 30 && std::abs(pixel.b - b) < 30; };
    // Texture rows count from the bottom: y = 329 is 150 rows from the top, in the digit's top stroke.
    EXPECT_TRUE(near(texture->GetPixel(250, 240), 242, 140, 38)) << "the orange background";
    // The clip is 480 rows high, so row 329 from the bottom is 479 - 329 = 150 from the top, and x
    // = 135 is the middle of its 270 columns.
    EXPECT_TRUE(near(texture->GetPixel(135, 329), 255, 255, 255)) << "the countdown digit";
    controller.CloseAd();
}

} // namespace
} // namespace sdk
