/*
 * Checks the anchor arithmetic behind layouts and slides. Anchors are fractions of the screen with
 * y growing upwards, so a box beyond the top edge starts at 1 and one beyond the bottom has
 * negative values. The box tests call the helpers and compare corners, some of them after
 * simulating covered screen edges. The slide tests build a sequence, run frames and read the
 * anchors back; 50 frames make one second, which lets the positions be worked out by hand.
 */
#include "screens/framework/Anchors.h"
#include "screens/framework/SafeCanvas.h"
#include "screens/framework/TweenHelper.h"

#include "engine/platform/Screen.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace screens
{
namespace
{

using Tavrin::Helper::Anchors;
using Tavrin::Helper::Edge;

// Also checks that Size is the difference of the corners, so a box whose size did not follow its
// corners fails. The tolerance of 1e-5 is about 0.02 px on a side of 1920 px.
void ExpectBox(const Anchors& anchors, engine::Vector2 min, engine::Vector2 max)
{
    EXPECT_NEAR(anchors.Min.x, min.x, 1e-5f);
    EXPECT_NEAR(anchors.Min.y, min.y, 1e-5f);
    EXPECT_NEAR(anchors.Max.x, max.x, 1e-5f);
    EXPECT_NEAR(anchors.Max.y, max.y, 1e-5f);
    EXPECT_NEAR(anchors.Size.x, max.x - min.x, 1e-5f);
    EXPECT_NEAR(anchors.Size.y, max.y - min.y, 1e-5f);
}

class AnchorsTest : public engine::testing::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        engine::Tweens::Install();
    }
};

// The part moves along one axis and keeps its place on the other. UP puts its bottom on 1, so y
// runs from 1 to 1.2. LEFT puts its right side on 0, so x runs from -0.4 to 0. DOWN puts its top
// on -150, so y runs from -150.2 to -150.
TEST_F(AnchorsTest, OffScreenBoxesLieJustOutsideEachEdgeAndTheBottomOneFarBelow)
{
    const Anchors part({0.2f, 0.3f}, {0.6f, 0.5f}); // size (0.4, 0.2)
    struct Case
    {
        Edge edge;
        engine::Vector2 min, max;
    };
    for (const Case& c :
         {Case{Edge::UP, {0.2f, 1}, {0.6f, 1.2f}}, Case{Edge::DOWN, {0.2f, -150.2f}, {0.6f, -150}},
          Case{Edge::RIGHT, {1, 0.3f}, {1.4f, 0.5f}}, Case{Edge::LEFT, {-0.4f, 0.3f}, {0, 0.5f}}})
    {
        SCOPED_TRACE(static_cast<int>(c.edge));
        const Anchors box = Tavrin::Helper::GetOffScreenAnchors(part, c.edge);
        ExpectBox(box, c.min, c.max);
        // Raw and displayed corners are equal, so an off-screen box is not mapped into the safe
        // area.
        EXPECT_EQ(box.RawMin, box.Min);
        EXPECT_EQ(box.RawMax, box.Max);
    }
}

TEST_F(AnchorsTest, TheCentreBoxHasNoSizeAndTheOffScreenBoxesStartFromTheDisplayedBox)
{
    // 192 of 1920 px give an offset of 0.1 and a ratio of 0.9. Raw y from 0 to 0.5 then becomes
    // 0.1 to 0.54: (0 + 0.1) x 0.9 = 0.09 is clamped up to 0.1, and (0.5 + 0.1) x 0.9 = 0.54.
    engine::Screen::SetSimulatedInsets({.top = 0, .bottom = 192, .left = 0, .right = 0});
    const Anchors part = Tavrin::Helper::MakeAnchors({0, 0}, {1, 0.5f}, true);
    ExpectBox(Tavrin::Helper::GetCenterAnchors(part), {0.5f, part.Min.y + part.Size.y * 0.5f},
              {0.5f, part.Min.y + part.Size.y * 0.5f});
    // The displayed height of 0.44 is used, so the box ends at 1.44; the raw height would give
    // 1.5.
    ExpectBox(Tavrin::Helper::GetOffScreenAnchors(part, Edge::UP), {0, 1}, {1, 1 + part.Size.y});
}

// The mapping into the safe area, on the 1080 x 1920 screen: (raw + offset) x ratio, clamped to the area.
TEST_F(AnchorsTest, SafeAnchorsMapRawBoxesIntoTheSafeArea)
{
    struct Case
    {
        const char* name;
        engine::SafeAreaInsets insets;
        engine::Vector2 rawMin, rawMax, min, max;
    };
    // 1740 px is what remains of 1920 after 132 and 48. With a ratio of 0.90625 and an offset of
    // 0.025, a raw top of 1 maps to about 0.9289, which lies below the area's top of 0.93125 and
    // needs no clamping.
    const float ratioY = 1740.0f / 1920; // 132 px at the top and 48 at the bottom covered
    const float offsetY = 48.0f / 1920;
    const float offsetX = 108.0f / 1080;
    const Case cases[] = {
        {"no insets: unchanged", {}, {0.1f, 0.2f}, {0.9f, 0.8f}, {0.1f, 0.2f}, {0.9f, 0.8f}},
        {"no insets: clamped to the screen", {}, {-0.2f, -1}, {1.3f, 2}, {0, 0}, {1, 1}},
        {"notch and bar",
         {.top = 132, .bottom = 48},
         {0, 0},
         {1, 1},
         {0, offsetY},
         {1, (1 + offsetY) * ratioY}},
        {"notch and bar, mid box",
         {.top = 132, .bottom = 48},
         {0.25f, 0.5f},
         {0.75f, 0.5f},
         {0.25f, (0.5f + offsetY) * ratioY},
         {0.75f, (0.5f + offsetY) * ratioY}},
        {"left inset",
         {.left = 108},
         {0, 0.5f},
         {1, 0.5f},
         {offsetX, 0.5f},               // 0 x 0.9 clamped up to the area's left edge
         {(1 + offsetX) * 0.9f, 0.5f}}, // 0.99
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine::Screen::SetSimulatedInsets(c.insets);
        const Anchors anchors = Tavrin::Helper::MakeAnchors(c.rawMin, c.rawMax, true);
        ExpectBox(anchors, c.min, c.max);
        // The raw corners must come through the mapping and the clamping unchanged.
        EXPECT_EQ(anchors.RawMin, c.rawMin);
        EXPECT_EQ(anchors.RawMax, c.rawMax);
        // With the flag off the insets are ignored and nothing is clamped, so a raw maximum of
        // (1.3, 2) stays as it is.
        const Anchors plain = Tavrin::Helper::MakeAnchors(c.rawMin, c.rawMax, false);
        ExpectBox(plain, c.rawMin, c.rawMax);
    }
}

// Pixels are divided by the screen size: 108 / 1080 = 0.1, (108 + 864) / 1080 = 0.9, 48 / 1920 =
// 0.025 and (48 + 1740) / 1920 = 0.93125.
TEST_F(AnchorsTest, ApplySafeAreaPutsTheAnchorsOnThePixelRectangle)
{
    engine::RectTransform& rect = MakeRect("Panel", MakeCanvas().GetRectTransform());
    SafeCanvas::ApplySafeArea(rect, {.x = 108, .y = 48, .width = 864, .height = 1740});
    EXPECT_NEAR(rect.GetAnchorMin().x, 0.1f, 1e-6f);
    EXPECT_NEAR(rect.GetAnchorMin().y, 0.025f, 1e-6f);
    EXPECT_NEAR(rect.GetAnchorMax().x, 0.9f, 1e-6f);
    EXPECT_NEAR(rect.GetAnchorMax().y, 0.93125f, 1e-6f);
}

// Runs two slides on one rectangle, the second from where the first ended. The first has a start
// box and a delay of 0.5 s, the second has neither.
TEST_F(AnchorsTest, ASlideFromABoxJumpsThereWhenBuiltAndASlideWithoutOneStartsWhereTheAnchorsAre)
{
    engine::RectTransform& rect = MakeRect("Part", MakeCanvas().GetRectTransform());
    rect.SetAnchorMin({0.4f, 0.4f});
    rect.SetAnchorMax({0.6f, 0.6f});
    const Anchors target({0, 0}, {1, 1});
    engine::Sequence slide = engine::Tweens::NewSequence();
    Tavrin::Helper::TweenHelper::TranslateAnchors(slide, rect, 1, target, Anchors({0.5f, 0.5f}, {0.5f, 0.5f}),
                                                  0.5f, engine::Ease::Linear);
    EXPECT_EQ(rect.GetAnchorMin(), engine::Vector2(0.5f, 0.5f)) << "the start box is set while building";
    RunFrames(25); // 0.5 s: the delay
    EXPECT_NEAR(rect.GetAnchorMax().x, 0.5f, 1e-5f);
    // Half of the 1 s linear move: the minimum goes from 0.5 to 0.25 on its way to 0, the maximum
    // from 0.5 to 0.75 on its way to 1.
    RunFrames(25);
    EXPECT_NEAR(rect.GetAnchorMin().x, 0.25f, 1e-4f);
    EXPECT_NEAR(rect.GetAnchorMax().x, 0.75f, 1e-4f);
    // 0.6 s where 0.5 s is left, so the slide has ended and the target can be compared exactly.
    RunFrames(30);
    EXPECT_EQ(rect.GetAnchorMin(), target.Min);
    EXPECT_EQ(rect.GetAnchorMax(), target.Max);

    engine::Sequence back = engine::Tweens::NewSequence();
    Tavrin::Helper::TweenHelper::TranslateAnchors(back, rect, 1, Anchors({0.2f, 0.2f}, {0.4f, 0.4f}), 0,
                                                  engine::Ease::Linear);
    EXPECT_EQ(rect.GetAnchorMin(), target.Min) << "no start box: nothing moves while building";
    RunFrames(25);
    // Halfway from the full box: 0 towards 0.2 gives 0.1, and 1 towards 0.4 gives 0.7.
    EXPECT_NEAR(rect.GetAnchorMin().x, 0.1f, 1e-4f);
    EXPECT_NEAR(rect.GetAnchorMax().x, 0.7f, 1e-4f);
}

// OutExpo has 2^(-10t) of the way left at time t. The top of the part climbs 150.25, from -150 to
// 0.25, so at 0.8 s, with 1/256 of that left, it is still about 0.59 short and stands near -0.34.
TEST_F(AnchorsTest, APartRisingFromTheBottomBoxStaysOutOfSightForMostOfAnOutExpoSlide)
{
    engine::RectTransform& rect = MakeRect("Part", MakeCanvas().GetRectTransform());
    const Anchors home({0.1f, 0.05f}, {0.9f, 0.25f});
    engine::Sequence slide = engine::Tweens::NewSequence();
    Tavrin::Helper::TweenHelper::TranslateAnchors(slide, rect, 1, home,
                                                  Tavrin::Helper::GetOffScreenAnchors(home, Edge::DOWN), 0,
                                                  engine::Ease::OutExpo);
    RunFrames(40); // 0.8 s
    EXPECT_LT(rect.GetAnchorMax().y, 0) << "its top is still below the screen";
    // 51 frames in all are 1.02 s, just past the end of the slide.
    RunFrames(11);
    EXPECT_NEAR(rect.GetAnchorMax().y, home.Max.y, 1e-5f);
}

} // namespace
} // namespace screens
