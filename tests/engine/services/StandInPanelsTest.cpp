#include "engine/services/StandInPanels.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/QueuedInputSource.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "engine/services/AdPanel.h"
#include "engine/services/Ads.h"
#include "engine/services/Debugger.h"
#include "engine/services/DebuggerPanel.h"
#include "engine/services/PanelWidgets.h"
#include "engine/services/Privacy.h"
#include "engine/services/PrivacyPanel.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/services/ServicesFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine
{
namespace
{
class PanelTestPage : public CustomDebugger
{
    ENGINE_TYPE(PanelTestPage, CustomDebugger)
public:
    std::string GetTitle() const override { return "Panel page"; }
    void SetupScreen(DebuggerScreen& screen) override
    {
        screen.AddHeading("Status");
        screen.AddLabel("Ready", "Yes");
        screen.AddToggle("Verbose", false, {});
    }
};
ENGINE_REGISTER_TYPE(PanelTestPage, "engine.PanelTestPage") {}

// The stand-ins with their windowed panels over a 1080 x 1920 screen, played with a queued pointer and
// keyboard through the UI event system, as in a windowed run.
class StandInPanelsTest : public testing::ServicesFixture
{
protected:
    // The base class resets the runtime, so it must come before the input source, the hook and the
    // panels are set up.
    void SetUp() override
    {
        ServicesFixture::SetUp();
        Input::SetSource(m_Input);
        Input::SetScreenSize(1080, 1920);
        // Hands the queued events to Input in the input phase of each frame, before a test looks
        // at their effect. Events pushed between frames wait for this.
        Runtime::AddHook(FramePhase::Input,
                         [] { Input::BeginFrame({.frameIndex = Time::FrameCount() - 1}); });
        EventSystem::Install();
        StandInPanels::Install();
        Services::Start();
    }
    void TearDown() override
    {
        // The F12 test turns the debug flag on, so it is put back here for the tests that follow.
        SystemInfo::SetDebugBuild(false);
        ServicesFixture::TearDown();
    }

    // The button whose caption reads `caption` under `root`; null when none.
    static Button* FindButton(GameObject& root, const std::string& caption)
    {
        // Takes the first match and skips buttons without a caption. A caption can include a
        // state, as in "Verbose: Off", so the same button has to be looked up by a new text after
        // a click.
        for (Button* button : root.GetComponentsInChildren<Button>())
            if (Text* text = PanelWidgets::CaptionOf(*button); text && text->GetText() == caption)
                return button;
        return nullptr;
    }
    static std::vector<std::string> Texts(GameObject& root)
    {
        std::vector<std::string> texts;
        for (Text* text : root.GetComponentsInChildren<Text>())
            texts.push_back(text->GetText());
        return texts;
    }
    static bool HasText(GameObject& root, const std::string& text)
    {
        const std::vector<std::string> texts = Texts(root);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // Presses and releases the pointer over the middle of the button.
    void Click(Button& button)
    {
        // Corners 0 and 2 lie diagonally across from each other, so their average is the centre:
        // (100, 200) and (300, 260) give (200, 230).
        const auto corners =
            static_cast<RectTransform&>(button.GetGameObject().GetTransform()).GetWorldCorners();
        const ScreenPoint middle{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        m_Input->Push(InputEvent::PointerDown(middle));
        // Press and release get a frame each, so one click moves time on by 2 x 0.02 = 0.04 s.
        RunFrames(1);
        m_Input->Push(InputEvent::PointerUp(middle));
        RunFrames(1);
    }
    void ClickCaption(GameObject& root, const std::string& caption)
    {
        Button* button = FindButton(root, caption);
        // A failed assertion leaves this helper but not the test that called it, so the test goes
        // on without the click.
        ASSERT_NE(button, nullptr) << caption;
        Click(*button);
    }
    // The key goes down and up in separate frames, so that a second PressKey counts as a new
    // press.
    void PressKey(KeyCode key)
    {
        m_Input->Push(InputEvent::KeyDown(key));
        RunFrames(1);
        m_Input->Push(InputEvent::KeyUp(key));
        RunFrames(1);
    }

    std::shared_ptr<QueuedInputSource> m_Input = std::make_shared<QueuedInputSource>();
};

struct AdCase
{
    AdKind kind;
    bool closeEarly;
    // The result that the callback of Ads::Show must receive.
    bool expected;
    // The panel's countdown text before any time has passed.
    const char* countdownStart;
};

class AdPanelTest : public StandInPanelsTest, public ::testing::WithParamInterface<AdCase>
{
};

TEST_P(AdPanelTest, PanelCountsDownAndItsCloseButtonEndsTheAd)
{
    const AdCase& c = GetParam();
    Ads::SetAvailable(c.kind, true);
    std::vector<bool> results;
    Ads::Show(c.kind, "test_placement", [&](bool result) { results.push_back(result); });
    // Available right after Show, with no frame in between.
    AdPanel* panel = AdPanel::Current();
    ASSERT_NE(panel, nullptr) << "the panel comes up with the ad";
    GameObject& canvas = panel->GetGameObject();
    // A frame of zero length lets the panel write its text without using up any of the countdown.
    RunFrames(1, 0.0);
    EXPECT_TRUE(HasText(canvas, c.countdownStart)) << "the windowed default is 5 s";

    // Either the ad is closed after 10 x 0.1 = 1 s, with 4 s left, or it runs for 60 x 0.1 = 6 s,
    // past its 5 s, and ends by itself.
    if (c.closeEarly)
    {
        RunFrames(10, 0.1); // 1 s in
        EXPECT_TRUE(HasText(canvas, c.kind == AdKind::RewardedVideo ? "Reward in 4 s" : "Ends in 4 s"));
        ClickCaption(canvas, "Close");
    }
    else
        RunFrames(60, 0.1);
    RunFrames(2);

    // A single entry also proves that the callback ran just once.
    EXPECT_EQ(results, std::vector<bool>{c.expected});
    EXPECT_FALSE(Ads::IsShowing());
    EXPECT_EQ(AdPanel::Current(), nullptr) << "the panel goes with the ad";
}

// The kinds differ when closed early: an interstitial still reports true, but a rewarded video
// reports false because it was not watched to the end.
INSTANTIATE_TEST_SUITE_P(Ads, AdPanelTest,
                         ::testing::Values(AdCase{AdKind::Interstitial, false, true, "Ends in 5 s"},
                                           AdCase{AdKind::Interstitial, true, true, "Ends in 5 s"},
                                           AdCase{AdKind::RewardedVideo, false, true, "Reward in 5 s"},
                                           AdCase{AdKind::RewardedVideo, true, false, "Reward in 5 s"}));

TEST(AdPanelCountdownTest, RoundsUpAndSaysClosingAtTheEnd)
{
    // Builds the ad state by hand, so the text can be checked for exact times without running
    // frames.
    const auto text = [](AdKind kind, double elapsed, bool closing = false)
    {
        return AdPanel::CountdownText(
            {.kind = kind, .placement = "", .seconds = 5, .elapsed = elapsed, .closeRequested = closing});
    };
    EXPECT_EQ(text(AdKind::Interstitial, 0), "Ends in 5 s");
    // 4.99 s are left and round up to 5, so the text does not drop a second as soon as the ad
    // starts.
    EXPECT_EQ(text(AdKind::Interstitial, 0.01), "Ends in 5 s");
    EXPECT_EQ(text(AdKind::RewardedVideo, 4.0), "Reward in 1 s");
    EXPECT_EQ(text(AdKind::RewardedVideo, 5.0), "Closing");
    // A requested close wins over the time left, here 4 s.
    EXPECT_EQ(text(AdKind::Interstitial, 1.0, true), "Closing");
}

TEST_F(StandInPanelsTest, AnAdShownFromACompletionKeepsOnePanel)
{
    Ads::SetAvailable(AdKind::Interstitial, true);
    Ads::SetAvailable(AdKind::RewardedVideo, true);
    std::vector<bool> second;
    // The second ad is started from inside the first one's callback, at the moment when the first
    // panel would be going away.
    Ads::Show(AdKind::Interstitial, "first",
              [&](bool)
              { Ads::Show(AdKind::RewardedVideo, "second", [&](bool r) { second.push_back(r); }); });
    // 52 x 0.1 = 5.2 s: the first ad ends at about 5 s and the second has just begun.
    RunFrames(52, 0.1);
    ASSERT_TRUE(Ads::IsShowing());
    ASSERT_NE(AdPanel::Current(), nullptr);
    RunFrames(1, 0.0);
    // The panel must show the kind and placement of the second ad, not those left from the first.
    EXPECT_TRUE(HasText(AdPanel::Current()->GetGameObject(), "Rewarded video - second"));
    // Another 6 s are enough for the second ad's 5 s, and no panel may remain.
    RunFrames(60, 0.1);
    EXPECT_EQ(second, std::vector<bool>{true});
    EXPECT_EQ(AdPanel::Current(), nullptr);
}

TEST_F(StandInPanelsTest, PrivacyPanelStaysUntilClosedAndSwitchesTheConsentFlags)
{
    int closed = 0;
    Privacy::ShowSettingsScreen([&] { ++closed; });
    // Without panels the screen closes on the next frame. Here it must outlast several.
    RunFrames(5);
    ASSERT_TRUE(Privacy::IsSettingsScreenOpen())
        << "a window keeps the screen open until the player closes it";
    PrivacyPanel* panel = PrivacyPanel::Current();
    ASSERT_NE(panel, nullptr);
    GameObject& canvas = panel->GetGameObject();
    EXPECT_TRUE(HasText(canvas, "Tracking: NotDetermined"));

    // The caption carries the state, so finding this button also proves that the flag was on
    // before the click.
    ClickCaption(canvas, "Personalised ads: On");
    EXPECT_FALSE(Privacy::Current().adsConsent);
    EXPECT_TRUE(HasText(canvas, "Personalised ads: Off"));
    ClickCaption(canvas, "Do not sell my data: Off");
    EXPECT_TRUE(Privacy::Current().doNotSell);
    EXPECT_TRUE(Privacy::Current().analyticsConsent) << "other flags stay";

    ClickCaption(canvas, "Close");
    // One more frame gives the panel time to go after the screen has closed.
    RunFrames(1);
    EXPECT_FALSE(Privacy::IsSettingsScreenOpen());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(PrivacyPanel::Current(), nullptr);
}

TEST_F(StandInPanelsTest, WithoutThePanelsThePrivacyScreenClosesOnTheNextFrame)
{
    // SetUp has installed the panels, so they are taken out before the screen is opened.
    StandInPanels::Uninstall();
    int closed = 0;
    Privacy::ShowSettingsScreen([&] { ++closed; });
    RunFrames(2);
    EXPECT_FALSE(Privacy::IsSettingsScreenOpen());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(PrivacyPanel::Current(), nullptr);
}

TEST_F(StandInPanelsTest, F12OpensTheDebuggerPanelInDebugBuildsOnly)
{
#ifndef CHISELRUN_DEBUG_BUILD
    // Checked in builds without CHISELRUN_DEBUG_BUILD, where the flag alone decides: F12 must then
    // neither open the debugger nor create a panel.
    PressKey(KeyCode::F12);
    EXPECT_FALSE(Debugger::IsOpen());
    EXPECT_EQ(DebuggerPanel::Current(), nullptr);
#endif
    SystemInfo::SetDebugBuild(true);
    PressKey(KeyCode::F12);
    ASSERT_TRUE(Debugger::IsOpen());
    DebuggerPanel* panel = DebuggerPanel::Current();
    ASSERT_NE(panel, nullptr);
    GameObject& canvas = panel->GetGameObject();

    // The page list shows each page as a button with its title. The frame after the click brings
    // in the rows of the chosen page.
    ClickCaption(canvas, "Panel page");
    RunFrames(1);
    EXPECT_TRUE(HasText(canvas, "Status"));
    EXPECT_TRUE(HasText(canvas, "Ready: Yes"));
    // The canvas stays the same through these steps, but the rows on it are replaced after a
    // press. Buttons are therefore looked up again each time and not kept.
    ClickCaption(canvas, "Verbose: Off");
    RunFrames(1);
    EXPECT_TRUE(HasText(canvas, "Verbose: On")) << "rows are rebuilt after a press";
    ClickCaption(canvas, "Back");
    RunFrames(1);
    // No page index means that the list is shown again while the debugger stays open.
    EXPECT_FALSE(Debugger::CurrentPageIndex().has_value());

    // The same key closes the debugger. The state changes with the key press, and the panel is
    // checked one frame later.
    PressKey(KeyCode::F12);
    EXPECT_FALSE(Debugger::IsOpen());
    RunFrames(1);
    EXPECT_EQ(DebuggerPanel::Current(), nullptr);
}

TEST_F(StandInPanelsTest, HeadlessAdsKeepTheFilesDuration)
{
    // Undoes the installation made in SetUp, so the second Start runs as it would without a
    // window.
    Services::ResetForTests();
    ServiceSettings settings = Services::Start();
    EXPECT_FALSE(StandInPanels::IsInstalled());
    Ads::SetAvailable(AdKind::Interstitial, true);
    // Stays empty until the callback runs, which tells an ad that has not ended from one that
    // reported false.
    std::optional<bool> result;
    Ads::Show(AdKind::Interstitial, "", [&](bool r) { result = r; });
    EXPECT_EQ(AdPanel::Current(), nullptr);
    ASSERT_TRUE(Ads::OnScreen());
    // The ad takes its length from the settings and not the 5 s of a windowed run. Three frames,
    // 0.06 s in all, are enough to finish it.
    EXPECT_DOUBLE_EQ(Ads::OnScreen()->seconds, settings.adSeconds);
    RunFrames(3);
    EXPECT_EQ(result, true);
}

} // namespace
} // namespace engine
