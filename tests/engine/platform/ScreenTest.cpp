/*
 * Checks the safe area that is left after simulated insets are taken from the screen, and the
 * parsing of those insets from text. The screen size comes from Input, which is shared state, so
 * each test starts with a fixed portrait size and teardown restores the default for later tests.
 */
#include "engine/platform/Screen.h"

#include "engine/core/TestReset.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{
class ScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAllForTests();
        Input::SetScreenSize(1080, 1920);
    }
    void TearDown() override
    {
        ResetAllForTests();
        Input::SetScreenSize(Input::kDefaultScreenWidth, Input::kDefaultScreenHeight);
    }
};

TEST_F(ScreenTest, WithoutInsetsTheSafeAreaIsTheWholeScreen)
{
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 0, 1080, 1920}));
    // The area follows the current size on each call; it isn't fixed when first asked for.
    Input::SetScreenSize(540, 960);
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 0, 540, 960}));
}

TEST_F(ScreenTest, InsetsAreTakenFromTheirEdgesWithYUpFromTheBottom)
{
    struct Case
    {
        SafeAreaInsets insets;
        ScreenRect expected;
    };
    // Insets are listed as top, bottom, left, right. With all four, x is 40 and y is 63, the width
    // 1080 - 40 - 20 = 1020 and the height 1920 - 132 - 63 = 1725.
    const Case cases[] = {
        {{132, 0, 0, 0}, {0, 0, 1080, 1788}},      // a notch at the top
        {{0, 63, 0, 0}, {0, 63, 1080, 1857}},      // a gesture bar at the bottom
        {{132, 63, 40, 20}, {40, 63, 1020, 1725}}, // all four
        {{-5, -5, 0, 0}, {0, 0, 1080, 1920}},      // negative insets count as none
        {{2000, 0, 600, 600}, {600, 0, 0, 0}},     // larger than the screen: empty, never negative
    };
    for (const Case& c : cases)
    {
        Screen::SetSimulatedInsets(c.insets);
        const ScreenRect area = Screen::SafeArea();
        EXPECT_EQ(area, c.expected) << c.insets.top << "," << c.insets.bottom << "," << c.insets.left << ","
                                    << c.insets.right << " gave " << area.x << "," << area.y << " "
                                    << area.width << "x" << area.height;
    }
}

TEST_F(ScreenTest, InsetsParseFromTheOptionText)
{
    EXPECT_EQ(Screen::ParseInsets("132,63,0,0"), (SafeAreaInsets{132, 63, 0, 0}));
    EXPECT_EQ(Screen::ParseInsets(" 1 , 2,3 ,4 "), (SafeAreaInsets{1, 2, 3, 4}));
    // A negative inset is refused as text, although SetSimulatedInsets takes one and counts it as
    // zero.
    for (const char* bad :
         {"", "1,2,3", "1,2,3,4,5", "1,2,,4", "a,b,c,d", "1,2,3,-4", "1.5,2,3,4", "1;2;3;4"})
        EXPECT_EQ(Screen::ParseInsets(bad), std::nullopt) << bad;
}

} // namespace
} // namespace engine
