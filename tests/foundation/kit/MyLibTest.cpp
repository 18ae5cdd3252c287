/*
 * Tests the parts of MyLib that need no animation: number formatting, range mapping, comparisons,
 * conversions and integer lists kept in the preferences. The calculations run as plain tests with
 * fixed inputs and expected results. The list tests use a fixture with an empty data folder,
 * because they write to storage and also read the separate keys behind a list.
 */
#include "foundation/kit/MyLib.h"

#include "engine/math/Random.h"
#include "engine/platform/Preferences.h"
#include "tests/foundation/tech/TechFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace foundation::testing
{
namespace
{
using engine::Color;
using engine::Preferences;
using foundation::MyLib;

// Preferences in a fresh, empty data folder.
using MyLibPreferencesTest = TechFixture;

// One row of the formatting table: the input, the number of decimals to show and the exact text
// expected.
struct NumberCase
{
    float value;
    int decimals;
    const char* expected;
};

TEST(MyLibTest, NormalizeNumberGroupsDigitsByThree)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // With no decimals the value is floored, so -1234.5 gives -1 235, and it is limited to the
    // range of a 32-bit int, as the 1e20 rows show. With decimals it is rounded instead: 3.999 at
    // two decimals becomes 4.00.
    const NumberCase cases[] = {
        {0, 0, "0"},
        {999, 0, "999"},
        {1000, 0, "1 000"},
        {12345.99f, 0, "12 345"}, // floored, not rounded
        {1234567, 0, "1 234 567"},
        {-1234.5f, 0, "-1 235"},
        {nan, 0, "0"},
        {1e20f, 0, "2 147 483 647"},
        {-1e20f, 0, "-2 147 483 648"},
        {1234.5f, 2, "1 234.50"},
        {0.05f, 1, "0.1"},
        {-0.25f, 2, "-0.25"},
        {3.999f, 2, "4.00"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(MyLib::NormalizeNumber(c.value, c.decimals, ".", " "), c.expected)
            << c.value << " " << c.decimals;
    // The decimal separator comes first and the group separator second; with no decimals the comma
    // is not used.
    EXPECT_EQ(MyLib::NormalizeNumber(1234567, 0, ",", "."), "1.234.567");
}

TEST(MyLibTest, MyLerpClampsAndHandlesAnEmptyRange)
{
    EXPECT_FLOAT_EQ(MyLib::MyLerp(0, 10, 100, 200, 15), 200);
    EXPECT_FLOAT_EQ(MyLib::MyLerp(0, 10, 100, 200, -5), 100);
    EXPECT_FLOAT_EQ(MyLib::MyLerp(0, 10, 100, 200, 2.5f), 125);
    // An input range of zero width would divide by zero; the start of the output range, 1, is
    // returned instead.
    EXPECT_FLOAT_EQ(MyLib::MyLerp(5, 5, 1, 2, 7), 1);
    // (2.5 - 10) / (0 - 10) = 0.75, so the clamping must not assume that the first bound is the
    // smaller one.
    EXPECT_FLOAT_EQ(MyLib::MyLerp(10, 0, 0, 1, 2.5f), 0.75f); // a reversed input range
}

TEST(MyLibTest, ComparisonsIncludeTheirBounds)
{
    // The tolerance is in hundredths of a channel: 1 allows a difference of 0.01, 20 allows 0.2.
    // Alpha counts too, so 0.02 there fails the next check.
    EXPECT_TRUE(MyLib::IsSameColor(Color(0.5f, 0.5f, 0.5f, 1), Color(0.51f, 0.5f, 0.5f, 1), 1));
    EXPECT_FALSE(MyLib::IsSameColor(Color(0.5f, 0.5f, 0.5f, 1), Color(0.5f, 0.5f, 0.5f, 0.98f), 1));
    EXPECT_TRUE(MyLib::IsSameColor(Color(0, 0, 0, 0), Color(0.2f, 0.2f, 0.2f, 0.2f), 20));
    EXPECT_TRUE(MyLib::IsApproximativelyEqual(1.0f, 1.5f, 0.5f));
    EXPECT_FALSE(MyLib::IsApproximativelyEqual(1.0f, 1.5f, 0.49f));
}

TEST(MyLibTest, ParityAndBooleans)
{
    EXPECT_TRUE(MyLib::IsPair(0));
    EXPECT_TRUE(MyLib::IsPair(-4));
    // In C++ -3 % 2 is -1, so a parity test that compares the remainder with 1 would go wrong
    // here.
    EXPECT_FALSE(MyLib::IsPair(-3));
    EXPECT_FALSE(MyLib::IsPair(7));
    EXPECT_TRUE(MyLib::IntToBool(-2));
    EXPECT_FALSE(MyLib::IntToBool(0));
    EXPECT_EQ(MyLib::BoolToInt(true), 1);
    EXPECT_EQ(MyLib::BoolToInt(false), 0);

    // Scripted draws on both sides of the limit: below 0.5 gives true, 0.5 itself gives false.
    // They are declared first so that they outlive the scope using them.
    engine::ScriptedRandom draws{0.49, 0.5};
    engine::ScopedRandomSource scoped(draws);
    EXPECT_TRUE(MyLib::RandomBoolean());
    EXPECT_FALSE(MyLib::RandomBoolean());
}

TEST(MyLibTest, SizeDeltaScalesTheAnchorBoxToTheReferenceResolution)
{
    // The box spans 0.5 of each axis, so 540 by 960 corresponds to a reference resolution of 1080
    // by 1920.
    const Tavrin::Helper::Anchors anchors({0.25f, 0.1f}, {0.75f, 0.6f});
    const engine::Vector2 size = MyLib::GetSizeDeltaFromAnchors(anchors);
    EXPECT_FLOAT_EQ(size.x, 540);
    EXPECT_FLOAT_EQ(size.y, 960);
}

TEST_F(MyLibPreferencesTest, AListNeverStoredIsEmpty)
{
    EXPECT_TRUE(MyLib::PlayerPrefs_GetList("Nothing").empty());
}

TEST_F(MyLibPreferencesTest, AStoredListKeepsItsOldTailUnread)
{
    MyLib::PlayerPrefs_SetList("L", {5, 6, 7});
    // The shorter list overwrites the first entry and the count only. Reading stops at the count,
    // so the old 6 and 7 remain stored under their keys without being returned.
    MyLib::PlayerPrefs_SetList("L", {1});
    EXPECT_EQ(MyLib::PlayerPrefs_GetList("L"), std::vector<int>{1});
    EXPECT_EQ(Preferences::GetInt("Lcount"), 1);
    EXPECT_EQ(Preferences::GetInt("L1"), 6);
    EXPECT_EQ(Preferences::GetInt("L2"), 7);
}

TEST_F(MyLibPreferencesTest, ScoreHistoryDropsItsOldestEntryPastTheMaximum)
{
    MyLib::PlayerPrefs_SetList("ScoreHistory", {1, 2, 3});
    // The list already holds the maximum of 3, so 1 is dropped and the others move down one index,
    // leaving 4 under index 2.
    MyLib::AddInScoreHistory(4, 3);
    EXPECT_EQ(MyLib::PlayerPrefs_GetList("ScoreHistory"), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(Preferences::GetInt("ScoreHistorycount"), 3);
    EXPECT_EQ(Preferences::GetInt("ScoreHistory2"), 4);
    // With a maximum of 20 there is room, and nothing is dropped.
    MyLib::AddInScoreHistory(5, 20);
    EXPECT_EQ(MyLib::PlayerPrefs_GetList("ScoreHistory"), (std::vector<int>{2, 3, 4, 5}));
}

} // namespace
} // namespace foundation::testing
