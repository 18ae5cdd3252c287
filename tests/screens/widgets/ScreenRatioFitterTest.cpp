/*
 * Checks a component that resizes its box on its first frame to 7 percent of the screen height,
 * with the width following from the box's earlier aspect. The target is a screen size, so it has
 * to be converted through the canvas scale, but not through the scale of panels in between. The
 * tests vary the screen, the parent scale, the anchors and the starting size, run one frame and
 * read the resulting rectangle.
 */
#include "screens/widgets/ScreenRatioFitter.h"

#include "engine/core/Log.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace screens
{
namespace
{

using ScreenRatioFitterTest = engine::testing::UiFixture;

TEST_F(ScreenRatioFitterTest, AtItsFirstFrameTheBoxIsSevenPercentOfTheScreenTallAndKeepsItsAspect)
{
    engine::Canvas& canvas = MakeCanvas();
    engine::RectTransform& box = MakeRect("Box", canvas.GetRectTransform(), {.size = {200, 100}});
    box.GetGameObject().AddComponent<ScreenRatioFitter>();
    EXPECT_EQ(box.GetSizeDelta(), engine::Vector2(200, 100)); // not before its first frame
    RunFrames(1);
    // 1920 * 0.07 = 134.4 units tall; the box was 200 x 100, so its width becomes 268.8.
    EXPECT_NEAR(box.GetRect().height, 1920 * 0.07f, 1e-3f);
    EXPECT_NEAR(box.GetRect().width, 2 * 1920 * 0.07f, 1e-3f);
}

TEST_F(ScreenRatioFitterTest, OnAScaledCanvasTheBoxIsStillSevenPercentOfTheScreen)
{
    // Set before the canvas is made. At scale 0.5 the target of 67.2 pixels is 134.4 canvas units,
    // which is why this test compares pixels and not the local rectangle.
    engine::Input::SetScreenSize(540, 960); // canvas scale 0.5
    engine::Canvas& canvas = MakeCanvas();
    engine::RectTransform& box = MakeRect("Box", canvas.GetRectTransform(), {.size = {100, 100}});
    box.GetGameObject().AddComponent<ScreenRatioFitter>();
    RunFrames(1);
    const engine::Rect pixels = PixelRect(box);
    EXPECT_NEAR(pixels.height, 960 * 0.07f, 1e-3f);
    EXPECT_NEAR(pixels.width, 960 * 0.07f, 1e-3f);
}

TEST_F(ScreenRatioFitterTest, APanelScaledAtThatMomentDoesNotChangeTheSize)
{
    engine::Canvas& canvas = MakeCanvas();
    engine::RectTransform& panel = MakeRect("Panel", canvas.GetRectTransform(), {.size = {800, 800}});
    // Dividing by the full scale, panel included, would give 268.8 here and leave the box twice
    // too tall once the panel reaches full size.
    panel.SetLocalScale({0.5f, 0.5f, 0.5f}); // popping in
    engine::RectTransform& box = MakeRect("Box", panel, {.size = {100, 100}});
    box.GetGameObject().AddComponent<ScreenRatioFitter>();
    RunFrames(1);
    EXPECT_NEAR(box.GetRect().height, 134.4f, 1e-3f);
}

TEST_F(ScreenRatioFitterTest, StretchedAnchorsAreSizedThroughTheirSpread)
{
    engine::Canvas& canvas = MakeCanvas();
    // The anchors alone span half of the 1080 width. The aspect is 540 / 54 = 10, so the width has
    // to become 1344, of which the size delta may supply only the 804 beyond the spread.
    engine::RectTransform& box =
        MakeRect("Bar", canvas.GetRectTransform(),
                 {.anchorMin = {0.25f, 0.5f}, .anchorMax = {0.75f, 0.5f}, .size = {0, 54}}); // 540 x 54
    box.GetGameObject().AddComponent<ScreenRatioFitter>();
    RunFrames(1);
    EXPECT_NEAR(box.GetRect().height, 134.4f, 1e-3f);
    EXPECT_NEAR(box.GetRect().width, 1344.0f, 1e-2f);
}

TEST_F(ScreenRatioFitterTest, ABoxWithoutHeightOnlyGetsItsHeight)
{
    engine::LogCapture capture;
    engine::Canvas& canvas = MakeCanvas();
    // A zero height gives no aspect to keep, as the division would be by zero; the width stays and
    // only the height is set.
    engine::RectTransform& box = MakeRect("Flat", canvas.GetRectTransform(), {.size = {200, 0}});
    box.GetGameObject().AddComponent<ScreenRatioFitter>();
    RunFrames(1);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "no height"), 1);
    EXPECT_FLOAT_EQ(box.GetRect().width, 200.0f);
    EXPECT_NEAR(box.GetRect().height, 134.4f, 1e-3f);
}

TEST_F(ScreenRatioFitterTest, APlainTransformIsReportedAndLeftAlone)
{
    engine::LogCapture capture;
    // Created without a RectTransform, so there is no size to set and the component only reports
    // it.
    engine::GameObject::Create("Plain").AddComponent<ScreenRatioFitter>();
    RunFrames(1);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "no RectTransform"), 1);
}

} // namespace
} // namespace screens
