/*
 * Builds the fever gauge from UI objects, then fills, shows, hides and taps it, and checks its
 * position, tints, bar and logo. Most changes ease over several frames, so a test usually calls
 * the gauge, lets it settle and then reads. The gauge rests at one of three x positions: off
 * screen when hidden, and otherwise half or wholly in view depending on whether its value has
 * reached 1.
 */
#include "run/gameplay/FeverScript.h"

#include "engine/ui/Button.h"
#include "foundation/kit/StartSizeOscillationsComponent.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace run
{
namespace
{

constexpr float kGaugeWidth = 200;
constexpr float kFrameHeight = 500;
// The rest positions are one gauge width apart, at -740, -540 and -340, where -540 is the canvas's
// left edge measured from its middle.
constexpr float kHiddenX = -540 - kGaugeWidth; // the canvas is 1080 wide
constexpr float kMinimisedX = -540;
constexpr float kMaximisedX = -540 + kGaugeWidth;
constexpr int kSettleFrames = 60; // the 0.1 s animations have ended
// Differs from both tints, so a background that was never tinted can be recognised.
const engine::Color kStartColor{0.5f, 0.5f, 0.5f, 1};
const engine::Color kMinimiseColor{0, 0, 1, 1};
const engine::Color kMaximiseColor{1, 0, 0, 1};

// The gauge on a 1080 x 1920 canvas as the HUD lays it out: placed off the left edge, its background (one of
// the tinted images) taking the clicks, a bar frame 500 high with the fill growing up from its bottom, a
// logo.
class FeverScriptTest : public engine::testing::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        engine::Canvas& canvas = MakeCanvas();
        root = &MakeRect("FeverGauge", canvas.GetRectTransform(),
                         {.position = {kHiddenX, 300}, .size = {kGaugeWidth, 600}});
        // Inactive while it is being put together, so that the gauge wakes with its images,
        // colours and times already assigned; the activation at the end of SetUp starts it.
        root->GetGameObject().SetActive(false);
        background = root->GetGameObject().AddComponent<engine::UiImage>();
        background->SetColor(kStartColor);
        root->GetGameObject().AddComponent<engine::Button>();
        frame = &MakeImage("Frame", *root, {.size = {60, kFrameHeight}});
        // Both vertical anchors sit at the frame's bottom, which makes the y of the size delta the
        // bar's height itself. It begins at 250 rather than 0 so that the emptying in the first
        // frame can be seen.
        bar = &MakeImage("Bar", frame->GetTransform(),
                         {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .size = {0, 250}});
        logo = &MakeImage("Logo", *root, {.position = {0, 250}, .size = {150, 80}});
        gauge = root->GetGameObject().AddComponent<FeverScript>();
        gauge->MinimiseColor = kMinimiseColor;
        gauge->MaximiseColor = kMaximiseColor;
        gauge->SmoothTimePosition = 0.1f;
        gauge->SmoothTimeColor = 0.1f;
        gauge->SmoothTimeLoadingBar = 0.1f;
        gauge->LogoImage = logo;
        gauge->LoadingBarBackground = frame;
        gauge->LoadingBar = bar;
        gauge->BackGroundImages = {background};
        gauge->FeverClickEvent.AddListener([this] { ++clicks; });
        root->GetGameObject().SetActive(true);
        RunFrames(1);
    }

    float X() const { return root->GetAnchoredPosition().x; }
    float BarHeight() const { return bar->GetRectTransform()->GetSizeDelta().y; }
    bool LogoPulses() const
    {
        // The logo pulses for as long as it carries this component, so ending the pulse has to
        // remove it.
        return logo->GetGameObject().GetComponent<foundation::StartSizeOscillationsComponent>() != nullptr;
    }
    void Settle() { RunFrames(kSettleFrames); }
    // A tap in the middle of the part of the gauge that is on screen.
    void TapGauge()
    {
        const engine::Rect pixels = PixelRect(*root);
        // Cuts off the part left of the screen: a gauge from -100 to 100 is tapped at (0 + 100) /
        // 2 = 50. This needs a gauge at least partly in view, since for a hidden one the result
        // falls outside the screen.
        const float left = std::max(pixels.x, 0.0f);
        Tap((left + pixels.x + pixels.width) / 2, pixels.y + pixels.height / 2);
    }

    engine::RectTransform* root = nullptr;
    engine::UiImage* background = nullptr;
    engine::UiImage* frame = nullptr;
    engine::UiImage* bar = nullptr;
    engine::UiImage* logo = nullptr;
    FeverScript* gauge = nullptr;
    int clicks = 0;
};

TEST_F(FeverScriptTest, TheFirstFrameEmptiesTheBarAtOnceAndAHideBeforeAnyShowChangesNothing)
{
    EXPECT_EQ(FeverScript::Instance(), gauge);
    EXPECT_EQ(BarHeight(), 0) << "at once";
    // The gauge starts out hidden, so this call has nothing to undo and must not start the slide
    // or the tint.
    gauge->HideFever();
    Settle();
    EXPECT_TRUE(gauge->IsHidden);
    EXPECT_EQ(X(), kHiddenX);
    EXPECT_EQ(background->GetColor(), kStartColor) << "no tint: the hide did nothing";
}

TEST_F(FeverScriptTest, ShowingSlidesInHalfWhileFillingAndWhollyWhenFull)
{
    struct ShowCase
    {
        float value;
        float x;
        engine::Color color;
        float barAlpha;
        bool pulse;
    };
    // Below 1 the gauge stops halfway with its bar visible; at 1 it comes in fully, the bar and
    // its frame fade out and the logo pulses instead.
    const ShowCase cases[] = {{0.4f, kMinimisedX, kMinimiseColor, 1, false},
                              {1, kMaximisedX, kMaximiseColor, 0, true}};
    for (const ShowCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        gauge->SetFeverValue(c.value);
        Settle();
        // Exact, because the gauge has not moved yet; positions reached by easing are compared
        // with a tolerance.
        EXPECT_EQ(X(), kHiddenX) << "a hidden gauge stays off screen whatever its value";
        gauge->ShowFever();
        EXPECT_FALSE(gauge->IsHidden);
        Settle();
        EXPECT_NEAR(X(), c.x, 0.02f);
        EXPECT_EQ(background->GetColor(), c.color);
        EXPECT_NEAR(bar->GetColor().a, c.barAlpha, 0.02f);
        EXPECT_NEAR(frame->GetColor().a, c.barAlpha, 0.02f);
        EXPECT_EQ(LogoPulses(), c.pulse);
        EXPECT_EQ(root->GetAnchoredPosition().y, 300) << "y stays";

        gauge->HideFever();
        Settle();
        EXPECT_NEAR(X(), kHiddenX, 0.02f);
        // Hiding leaves the minimised tint whatever the value was, and does not bring back the
        // colour the image had at first.
        EXPECT_EQ(background->GetColor(), kMinimiseColor);
        EXPECT_NEAR(bar->GetColor().a, 1, 0.02f);
        EXPECT_FALSE(LogoPulses());
        TearDown();
        SetUp();
    }
}

TEST_F(FeverScriptTest, TheValueIsClampedAndAShownGaugeMaximisesWhenItFills)
{
    gauge->ShowFever();
    struct ValueCase
    {
        float value;
        float stored;
    };
    // The order matters: the value clamped to 1 comes last, so the gauge is full for the checks
    // after the loop. Its bar is then 1 x 500 high, and that of 0.5 is 250.
    for (const ValueCase& c : {ValueCase{0.5f, 0.5f}, ValueCase{-2, 0}, ValueCase{1.7f, 1}})
    {
        gauge->SetFeverValue(c.value);
        EXPECT_EQ(gauge->GetFeverValue(), c.stored) << c.value;
        Settle();
        EXPECT_NEAR(BarHeight(), c.stored * kFrameHeight, 0.02f) << c.value;
    }
    EXPECT_NEAR(X(), kMaximisedX, 0.02f) << "full while shown: maximised";
    EXPECT_TRUE(LogoPulses());
}

TEST_F(FeverScriptTest, AddingAccumulatesUpToFull)
{
    // The third addition would give 1.2 and is held at 1.
    for (const float expected : {0.4f, 0.8f, 1.0f})
    {
        gauge->AddToFever(0.4f);
        EXPECT_FLOAT_EQ(gauge->GetFeverValue(), expected);
    }
}

TEST_F(FeverScriptTest, ABarSetAtOnceDropsTheRunningEase)
{
    gauge->SetFeverValue(1);
    // Two frames are too few for the 0.1 s ease, which leaves the bar in motion when the next
    // value arrives.
    RunFrames(2);
    const float partway = BarHeight();
    EXPECT_GT(partway, 0);
    EXPECT_LT(partway, kFrameHeight);
    // A time of 0 places the bar within the call, so the height is right before any frame runs.
    gauge->SetFeverValue(0.2f, 0);
    EXPECT_EQ(BarHeight(), 0.2f * kFrameHeight);
    Settle();
    EXPECT_EQ(BarHeight(), 0.2f * kFrameHeight) << "the earlier ease toward full is gone";
}

TEST_F(FeverScriptTest, AClickFiresOnlyOnAFullGauge)
{
    // Just short of full, and shown, so the tap does land on the gauge and it is the value that
    // holds the click back.
    gauge->SetFeverValue(0.99f);
    gauge->ShowFever();
    Settle();
    TapGauge();
    EXPECT_EQ(clicks, 0);
    gauge->SetFeverValue(1);
    Settle();
    TapGauge();
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace run
