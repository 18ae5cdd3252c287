/*
 * Checks that a fitted rectangle takes the screen minus its insets, and that a child anchored to
 * its top edge moves with it once the layout runs again.
 */
#include "engine/ui/SafeAreaFitter.h"

#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{

class SafeAreaFitterTest : public testing::UiFixture
{
};

TEST_F(SafeAreaFitterTest, TheRectangleFollowsTheSafeAreaAtTheNextLayout)
{
    Canvas& canvas = MakeCanvas();
    RectTransform& safe = MakeRect("Safe", canvas.GetRectTransform());
    safe.GetGameObject().AddComponent<SafeAreaFitter>();
    RectTransform& header = MakeRect(
        "Header", safe, {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 100}});

    canvas.UpdateLayout();
    EXPECT_EQ(PixelRect(safe), (Rect{0, 0, 1080, 1920}));

    Screen::SetSimulatedInsets({.top = 132, .bottom = 48, .left = 0, .right = 20});
    canvas.UpdateLayout();
    // Width is 1080 - 20 = 1060 and height 1920 - 132 - 48 = 1740, so the header starts at 48 +
    // 1740 - 100 = 1688.
    EXPECT_EQ(PixelRect(safe), (Rect{0, 48, 1060, 1740}));
    EXPECT_EQ(PixelRect(header), (Rect{0, 1688, 1060, 100})); // below the notch
}

} // namespace
} // namespace engine
