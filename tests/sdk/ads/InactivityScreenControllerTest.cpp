/*
 * Drives the inactivity overlay through simulated frames of 0.05 s and checks when it opens, how
 * it animates and which configuration governs it. The fixture installs a queued input source and
 * the tween step, then Boot places the settings, creates the SDK root, builds the controller and
 * runs frames until it is active. From that moment idle time is measured, and PlayUntil and Tap
 * move the clock and feed input. Results are read from the controller, from the canvas group and
 * button in the shared overlay record, and from the list of shown and hidden notifications.
 */
#include "sdk/ads/InactivityScreenController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/QueuedInputSource.h"
#include "engine/services/Ads.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "tests/sdk/SdkFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sdk
{
namespace
{
using engine::GameObject;

// Holds plain pointers to the objects MakeController creates, so that tests can inspect them. It
// owns none of them, and a later Boot overwrites the fixture's copy.
struct Overlay
{
    GameObject* root = nullptr;
    engine::CanvasGroup* group = nullptr;
    GameObject* button = nullptr;
    engine::UiImage* buttonImage = nullptr;
    GameObject* holder = nullptr;
};

// The authored side of the controller.
struct Authored
{
    bool isForceDefaultValue = false;
    bool defaultIsInactivityEnabled = false;
    float defaultShowDelayTimeInSeconds = 12;
};

// The SDK's settings: whether it uses remote configuration and the remote item, if any.
nlohmann::ordered_json Settings(bool usesRemoteConfig, std::optional<nlohmann::ordered_json> item)
{
    // The items entry is left out altogether when there is no item, which is different from
    // sending an item that is switched off.
    nlohmann::ordered_json settings = {{"kind", "services"}, {"usesRemoteConfig", usesRemoteConfig}};
    if (item)
        settings["items"] = {{"MRECInactivityAdsConfig", *item}};
    return settings;
}

// A controller over its overlay (a canvas group with the close button and the ad's holder), a queued pointer
// and keyboard read at each frame's input phase, and the tween step.
class InactivityScreenControllerTest : public testing::SdkFixture
{
protected:
    void SetUp() override
    {
        SdkFixture::SetUp();
        InstallFrame();
    }

    // Kept apart from SetUp because a test that calls Restart has to install the input source, the
    // input hook and the tween step again before its next Boot.
    void InstallFrame()
    {
        engine::Input::ResetForTests();
        // Shared with the engine's input system: the fixture keeps its own reference so that tests
        // can push events into the queue being read.
        m_Input = std::make_shared<engine::QueuedInputSource>();
        engine::Input::SetSource(m_Input);
        engine::Runtime::AddHook(engine::FramePhase::Input,
                                 []
                                 {
                                     engine::Input::BeginFrame({.frameIndex = engine::Time::FrameCount() - 1,
                                                                .time = engine::Time::UnscaledTime()});
                                 });
        engine::Tweens::Install();
    }

    InactivityScreenController& MakeController(const Authored& authored, Overlay& overlay)
    {
        overlay.root = &GameObject::Create("InactivityScreen", nullptr, engine::RectTransform::StaticType());
        // The root stays inactive while components are added and fields are filled in. It is
        // activated as the last step, so the controller comes to life with its references and
        // authored values already in place.
        overlay.root->SetActive(false);
        overlay.group = overlay.root->AddComponent<engine::CanvasGroup>();
        overlay.button = &GameObject::Create("CloseButton", &overlay.root->GetTransform(),
                                             engine::RectTransform::StaticType());
        overlay.buttonImage = overlay.button->AddComponent<engine::UiImage>();
        overlay.button->AddComponent<engine::Button>();
        overlay.holder = &GameObject::Create("MrecHolder", &overlay.root->GetTransform(),
                                             engine::RectTransform::StaticType());
        // Starts switched off, so a test that finds the holder active knows that Show did it.
        overlay.holder->SetActive(false);
        auto& controller = *overlay.root->AddComponent<InactivityScreenController>();
        controller._root = overlay.group;
        controller._button = overlay.button;
        controller.mrecAd = overlay.holder;
        controller.isForceDefaultValue = authored.isForceDefaultValue;
        controller.defaultIsInactivityEnabled = authored.defaultIsInactivityEnabled;
        controller.defaultShowDelayTimeInSeconds = authored.defaultShowDelayTimeInSeconds;
        overlay.root->SetActive(true);
        return controller;
    }

    // The SDK with `settings`, the controller, and the frames up to the init-finished event.
    InactivityScreenController& Boot(const nlohmann::ordered_json& settings, const Authored& authored)
    {
        PlaceAssetSettings(settings);
        CorvexRoot::Create();
        InactivityScreenController& controller = MakeController(authored, m_Overlay);
        // Waits at most three frames and stops as soon as the controller is active. A
        // configuration that leaves it off uses up all three frames and still returns, so callers
        // must check IsActive themselves when it matters.
        for (int frame = 0; frame < 3 && !controller.IsActive(); ++frame)
            RunFrames(1, kStep);
        m_ActiveSince = engine::Time::GameTime(); // the idle count starts in the frame of activation
        return controller;
    }

    // Enabled by the remote item, with the MREC ad loaded.
    InactivityScreenController& BootEnabled(float delay = 12)
    {
        // Passing an empty Authored leaves the authored default off, so an active controller here
        // owes its state and its delay to the remote item.
        InactivityScreenController& controller =
            Boot(Settings(true,
                          nlohmann::ordered_json{{"IsEnabled", true}, {"InactityScreenMrecDuration", delay}}),
                 {});
        engine::Ads::SetAvailable(engine::AdKind::Mrec, true);
        // Subscribed after the boot has finished, so the list starts empty and holds just what the
        // test itself causes.
        controller.SubscribeInactivityScreenShown([this](bool shown) { m_Shown.push_back(shown); });
        return controller;
    }

    // Plays frames until `seconds` of game time after the controller became active.
    void PlayUntil(double seconds)
    {
        // The target is counted from activation and is not a duration, so a time already reached
        // runs no frame. The small tolerance absorbs rounding in the summed steps: 11.85 s is 237
        // steps of 0.05, and a sum a hair below it would otherwise cost one frame too many.
        while (engine::Time::GameTime() - m_ActiveSince + 1e-9 < seconds)
            RunFrames(1, kStep);
    }

    // One touch: down in the next frame, up in the one after.
    void Tap()
    {
        m_Input->Push(engine::InputEvent::PointerDown({500, 500}));
        RunFrames(1, kStep);
        m_Input->Push(engine::InputEvent::PointerUp());
        RunFrames(1, kStep);
    }

    // Three combinations occur in these tests: 0, false, false when closed; 1, false, true while
    // the button animates in or out; and 1, true, true when open. Raycasts are blocked during the
    // animations, although the overlay does not accept clicks yet.
    void ExpectRoot(float alpha, bool interactable, bool blocks) const
    {
        EXPECT_FLOAT_EQ(m_Overlay.group->GetAlpha(), alpha);
        EXPECT_EQ(m_Overlay.group->IsInteractable(), interactable);
        EXPECT_EQ(m_Overlay.group->GetBlocksRaycasts(), blocks);
    }

    float ButtonScale() const { return m_Overlay.button->GetTransform().GetLocalScale().x; }

    // Seconds per frame. The frame counts in the animation tests depend on it: 4 frames are 0.2 s
    // and 12 frames are 0.6 s.
    static constexpr double kStep = 0.05;
    std::shared_ptr<engine::QueuedInputSource> m_Input;
    Overlay m_Overlay;
    // Game time at the end of Boot, the zero point for PlayUntil.
    double m_ActiveSince = 0;
    // Notifications in order of arrival: true for a show, false for a hide.
    std::vector<bool> m_Shown;
};

// One configuration and its outcome. The delay is compared just for active cases, so the 0 in the
// inactive ones is a filler.
struct ConfigCase
{
    const char* name;
    bool usesRemoteConfig;
    std::optional<nlohmann::ordered_json> item;
    Authored authored;
    bool active;
    double delay;
};

class InactivityConfigTest : public InactivityScreenControllerTest,
                             public ::testing::WithParamInterface<ConfigCase>
{
};

TEST_P(InactivityConfigTest, TheRecordInForceSwitchesAndTimesTheOverlay)
{
    const ConfigCase& c = GetParam();
    InactivityScreenController& controller = Boot(Settings(c.usesRemoteConfig, c.item), c.authored);
    EXPECT_EQ(controller.IsActive(), c.active);
    if (c.active)
    {
        EXPECT_DOUBLE_EQ(controller.ShowDelay(), c.delay);
    }
    // The ad is made available in the inactive cases too, so that a closed overlay is due to the
    // configuration and not to a missing ad. The 60 s that follow exceed the longest delay in the
    // table, 20 s.
    engine::Ads::SetAvailable(engine::AdKind::Mrec, true);
    PlayUntil(60);
    EXPECT_EQ(controller.IsShowing(), c.active);
}

// The 20 s differ from the authored 12 s, so the delay in force reveals which record it came from.
const nlohmann::ordered_json kRemoteOn = {{"IsEnabled", true}, {"InactityScreenMrecDuration", 20}};

// Forced defaults win over the remote item, whether they switch the overlay off or on with 5 s.
// Without forcing, the use of remote configuration decides: if it is off, the authored values
// apply even though the settings carry an item, giving 7 s instead of 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, InactivityConfigTest,
    ::testing::Values(
        ConfigCase{"DefaultsOnly", false, std::nullopt, {}, false, 0},
        ConfigCase{"RemoteItem", true, kRemoteOn, {}, true, 20},
        ConfigCase{
            "ForcedDefaultsIgnoreTheRemoteItem", true, kRemoteOn, {.isForceDefaultValue = true}, false, 0},
        ConfigCase{"ForcedDefaultsOn",
                   true,
                   kRemoteOn,
                   {.isForceDefaultValue = true,
                    .defaultIsInactivityEnabled = true,
                    .defaultShowDelayTimeInSeconds = 5},
                   true,
                   5},
        ConfigCase{"NoRemoteConfigurationTakesTheDefaults",
                   false,
                   kRemoteOn,
                   {.defaultIsInactivityEnabled = true, .defaultShowDelayTimeInSeconds = 7},
                   true,
                   7},
        // With remote configuration in use, a missing item reads as the record's own defaults (off).
        ConfigCase{"RemoteConfigurationWithoutItem",
                   true,
                   std::nullopt,
                   {.defaultIsInactivityEnabled = true},
                   false,
                   0}),
    [](const ::testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

TEST_F(InactivityScreenControllerTest, IsInactivityScreenEnabledReadsTheDefaultUnlessARemoteItemIsHeld)
{
    InactivityScreenController& controller =
        Boot(Settings(false, kRemoteOn), {.defaultIsInactivityEnabled = false});
    EXPECT_FALSE(controller.IsInactivityScreenEnabled()) << "no item fetched without remote configuration";
    // References and overlay pointers from the first boot must not be used past this point; the
    // second Boot fills the overlay record anew.
    Restart();
    InstallFrame();
    InactivityScreenController& remote = Boot(Settings(true, kRemoteOn), {});
    EXPECT_TRUE(remote.IsInactivityScreenEnabled());
    // Changed on a running controller: the answer flips at once, so the flag is consulted on each
    // call and not fixed at activation.
    remote.isForceDefaultValue = true;
    EXPECT_FALSE(remote.IsInactivityScreenEnabled());
}

TEST_F(InactivityScreenControllerTest, NothingBeforeTheSdksInit)
{
    nlohmann::ordered_json settings = Settings(true, kRemoteOn);
    // Both the remote item and the authored default are on and the ad is loaded, so the missing
    // init is the one thing that can hold the overlay back. The 600 frames make 30 s, longer than
    // either delay.
    settings["initDelaySeconds"] = "never";
    PlaceAssetSettings(settings);
    CorvexRoot::Create();
    InactivityScreenController& controller = MakeController({.defaultIsInactivityEnabled = true}, m_Overlay);
    engine::Ads::SetAvailable(engine::AdKind::Mrec, true);
    // The overlay must already be invisible and let clicks through before init, or it would cover
    // the game while the SDK waits.
    ExpectRoot(0, false, false);
    RunFrames(600, kStep);
    EXPECT_FALSE(controller.IsActive());
    EXPECT_FALSE(controller.IsShowing());
}

TEST_F(InactivityScreenControllerTest,
       TwelveIdleSecondsShowTheOverlayAndATouchAtElevenPointNineRestartsTheCount)
{
    InactivityScreenController& controller = BootEnabled(12);
    PlayUntil(11.85);
    Tap(); // held in the frame at 11.9
    // The press restarts the count at 11.9, so the overlay is due at 23.9. It must still be closed
    // at 12.5, past the original deadline, and at 23.85, one frame before the new one.
    const double touchedAt = 11.9;
    PlayUntil(12.5);
    EXPECT_FALSE(controller.IsShowing());
    PlayUntil(touchedAt + 12 - kStep);
    EXPECT_FALSE(controller.IsShowing());
    PlayUntil(touchedAt + 12);
    EXPECT_TRUE(controller.IsShowing());
    EXPECT_EQ(m_Shown, std::vector<bool>{true});
}

TEST_F(InactivityScreenControllerTest, AHeldKeyKeepsTheOverlayAway)
{
    InactivityScreenController& controller = BootEnabled(3);
    // A single event is enough: the key counts as held until its release is read, and this keeps
    // the 3 s delay from running out by 10 s.
    m_Input->Push(engine::InputEvent::KeyDown(engine::KeyCode::Space));
    PlayUntil(10);
    EXPECT_FALSE(controller.IsShowing());
    m_Input->Push(engine::InputEvent::KeyUp(engine::KeyCode::Space));
    // The release is read in the frame after 10 s, so three idle seconds end near 13.0. The extra
    // 0.1 s leaves room for the frame in which the count restarts.
    PlayUntil(13.1);
    EXPECT_TRUE(controller.IsShowing());
}

TEST_F(InactivityScreenControllerTest, WithoutALoadedMrecNothingShowsUntilOneIsLoaded)
{
    InactivityScreenController& controller = BootEnabled(12);
    // BootEnabled has marked the ad as loaded, so this has to be taken back before the delay runs
    // out.
    engine::Ads::SetAvailable(engine::AdKind::Mrec, false);
    PlayUntil(40);
    EXPECT_FALSE(controller.IsShowing());
    engine::Ads::SetAvailable(engine::AdKind::Mrec, true);
    // One frame suffices because the idle time, 40 s against a delay of 12 s, is not reset by the
    // lack of an ad. Once an ad is there, the overdue overlay opens without another full wait.
    RunFrames(1, kStep);
    EXPECT_TRUE(controller.IsShowing());
}

// Follows the show sequence by elapsed time. At once the overlay is visible and blocking with the
// button at scale 0; at 0.2 s the button is still 0; at 0.35 s it is growing; by 0.55 s it is at
// full size and the group accepts clicks. The tint changes from disabled to normal along with the
// group's interactable flag.
TEST_F(InactivityScreenControllerTest, ShowGrowsTheButtonThenMakesTheOverlayInteractable)
{
    InactivityScreenController& controller = BootEnabled();
    controller.Show();
    controller.Show();
    EXPECT_EQ(m_Shown, std::vector<bool>{true}) << "a second Show does nothing";
    ExpectRoot(1, false, true);
    EXPECT_TRUE(m_Overlay.holder->ActiveSelf());
    EXPECT_FLOAT_EQ(ButtonScale(), 0);
    RunFrames(4, kStep); // 0.2 s: still waiting
    EXPECT_FLOAT_EQ(ButtonScale(), 0);
    RunFrames(3, kStep);
    EXPECT_GT(ButtonScale(), 0);
    EXPECT_FALSE(m_Overlay.group->IsInteractable());
    EXPECT_EQ(m_Overlay.buttonImage->GetTint(), engine::ButtonColors{}.disabled);
    RunFrames(4, kStep);
    EXPECT_FLOAT_EQ(ButtonScale(), 1);
    ExpectRoot(1, true, true);
    EXPECT_EQ(m_Overlay.buttonImage->GetTint(), engine::ButtonColors{}.normal)
        << "the button looks clickable";
}

TEST_F(InactivityScreenControllerTest, HideShrinksTheButtonThenClearsTheOverlay)
{
    InactivityScreenController& controller = BootEnabled();
    controller.Hide();
    EXPECT_TRUE(m_Shown.empty()) << "Hide does nothing when not showing";
    controller.Show();
    // 0.6 s, enough for the show animation to finish, so this covers hiding from the fully open
    // state.
    RunFrames(12, kStep);
    Tap(); // the close button's press restarts the idle count
    controller.Hide();
    // The logical state changes immediately and the ad's holder is switched off, while the canvas
    // group remains visible until the shrink has ended.
    EXPECT_FALSE(controller.IsShowing());
    ExpectRoot(1, false, true);
    EXPECT_FALSE(m_Overlay.holder->ActiveSelf());
    RunFrames(4, kStep);
    ExpectRoot(0, false, false);
    // The button's scale is put back to 1 once the overlay is closed, although the hide animation
    // shrank it.
    EXPECT_FLOAT_EQ(ButtonScale(), 1);
    EXPECT_EQ(m_Shown, (std::vector<bool>{true, false}));
}

TEST_F(InactivityScreenControllerTest, InputWhileShownOnlyRestartsTheTimer)
{
    InactivityScreenController& controller = BootEnabled(5);
    PlayUntil(5.1);
    ASSERT_TRUE(controller.IsShowing());
    Tap();
    PlayUntil(30);
    EXPECT_TRUE(controller.IsShowing());
    // Neither the tap nor the long wait adds a notification: the overlay stays open the whole time
    // and is not shown a second time.
    EXPECT_EQ(m_Shown, std::vector<bool>{true});
    Tap();
    controller.Hide();
    // The tap's press was read one frame earlier, at hiddenAt minus 0.05. The next show is
    // therefore due about 5 s after hiding, and the checks at 4.8 and 5.1 enclose it.
    const double hiddenAt = engine::Time::GameTime() - m_ActiveSince;
    PlayUntil(hiddenAt + 4.8);
    EXPECT_FALSE(controller.IsShowing()) << "a full delay again after the close button's press";
    PlayUntil(hiddenAt + 5.1);
    EXPECT_TRUE(controller.IsShowing());
}

// Each new call has to take over from the animation in progress. A surviving show would make the
// closed overlay clickable again at its end, and a surviving hide would clear one that has just
// been reopened. Both directions are tried, and one second is then played so that leftover steps
// would have come due.
TEST_F(InactivityScreenControllerTest, AHideDuringTheShowAnimationLeavesTheOverlayClosed)
{
    InactivityScreenController& controller = BootEnabled();
    controller.Show();
    RunFrames(6, kStep); // 0.3 s: the button is growing
    Tap();
    controller.Hide();
    RunFrames(20, kStep); // past the end of both animations
    ExpectRoot(0, false, false);
    EXPECT_FLOAT_EQ(ButtonScale(), 1);
    controller.Show(); // and a show during the hide animation leaves it open
    RunFrames(1, kStep);
    controller.Hide();
    RunFrames(1, kStep);
    controller.Show();
    RunFrames(20, kStep);
    ExpectRoot(1, true, true);
    EXPECT_FLOAT_EQ(ButtonScale(), 1);
}

TEST_F(InactivityScreenControllerTest, TheOverlayAnimatesWhileTheGameIsPaused)
{
    InactivityScreenController& controller = BootEnabled();
    // With the game's time scale at 0 the 12 frames still complete the show, so its wait and
    // growth must not depend on scaled time.
    engine::Time::SetTimeScale(0);
    controller.Show();
    RunFrames(12, kStep);
    ExpectRoot(1, true, true);
    // Puts the global time scale back. The expectations above are non-fatal, so this line is
    // reached even when one of them fails.
    engine::Time::SetTimeScale(1);
}

TEST_F(InactivityScreenControllerTest, ASecondControllerDestroysItself)
{
    InactivityScreenController& first = BootEnabled();
    // A separate record keeps the first controller's pointers in the fixture intact. Its own
    // pointers are not read after the duplicate is gone.
    Overlay second;
    MakeController({}, second);
    // Gives the duplicate a frame to be removed before the remaining controllers are counted.
    RunFrames(1, kStep);
    EXPECT_EQ(InactivityScreenController::Instance(), &first);
    EXPECT_EQ(engine::Runtime::FindObjectsOfType<InactivityScreenController>().size(), 1u);
}

} // namespace
} // namespace sdk
