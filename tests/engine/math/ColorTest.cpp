/*
 * Checks colour parsing, hex output, byte conversion and channel arithmetic. Text goes through
 * TryParseHtmlString into a float Color, which is converted to Color32 so that results can be
 * compared as whole bytes. The writers take the opposite path, and one test joins both directions
 * in a round trip. Exact comparison is used where a value must be stored or left untouched.
 */
#include "engine/math/Color.h"

#include "tests/engine/math/MathFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace engine
{

struct HtmlCase
{
    std::string text;
    Color32 expected;
};

TEST(ColorTest, ParsesHexFormsAndNames)
{
    // Short forms repeat each digit: F80 becomes FF, 88, 00, which is 255, 136, 0, and a fourth
    // digit c becomes CC = 204. Without alpha digits the alpha is 255. Among the names, green is
    // 128 while lime is the full 255, and "Red" shows that case is ignored.
    const HtmlCase cases[] = {
        {"#FF8000", {255, 128, 0, 255}},
        {"#ff8000", {255, 128, 0, 255}},
        {"#F80", {255, 136, 0, 255}},
        {"#f80c", {255, 136, 0, 204}},
        {"#12345678", {0x12, 0x34, 0x56, 0x78}},
        {"#aBcDeF", {0xAB, 0xCD, 0xEF, 255}},
        {"#000", {0, 0, 0, 255}},
        {"red", {255, 0, 0, 255}},
        {"cyan", {0, 255, 255, 255}},
        {"blue", {0, 0, 255, 255}},
        {"darkblue", {0, 0, 0x8B, 255}},
        {"lightblue", {0xAD, 0xD8, 0xE6, 255}},
        {"purple", {128, 0, 128, 255}},
        {"yellow", {255, 255, 0, 255}},
        {"lime", {0, 255, 0, 255}},
        {"fuchsia", {255, 0, 255, 255}},
        {"white", {255, 255, 255, 255}},
        {"silver", {192, 192, 192, 255}},
        {"grey", {128, 128, 128, 255}},
        {"gray", {128, 128, 128, 255}},
        {"black", {0, 0, 0, 255}},
        {"orange", {255, 165, 0, 255}},
        {"brown", {165, 42, 42, 255}},
        {"maroon", {128, 0, 0, 255}},
        {"green", {0, 128, 0, 255}},
        {"olive", {128, 128, 0, 255}},
        {"navy", {0, 0, 128, 255}},
        {"teal", {0, 128, 128, 255}},
        {"aqua", {0, 255, 255, 255}},
        {"magenta", {255, 0, 255, 255}},
        {"Red", {255, 0, 0, 255}},
    };
    for (const HtmlCase& c : cases)
    {
        Color parsed;
        // A failed parse ends the test here, since the comparison below would have no parsed
        // colour to look at.
        ASSERT_TRUE(TryParseHtmlString(c.text, parsed)) << c.text;
        EXPECT_EQ(Color32(parsed), c.expected) << c.text;
    }
}

TEST(ColorTest, RejectsAnythingElseAndLeavesTheOutputAlone)
{
    // The digit count must be 3, 4, 6 or 8. Entries such as "#12 456" and "#-12" have an accepted
    // length, so only a check of each character rejects them; a number parser that skips spaces or
    // takes signs would let them through.
    const std::string invalid[] = {"",       "#",       "#12",     "#12345",    "#1234567", "#123456789",
                                   "FF8000", "#GG0000", "#12 456", " red",      "red ",     "rose",
                                   "#-12",   "#+12",    "##123",   "darkgreen", "0x123456"};
    for (const std::string& text : invalid)
    {
        // These start values match no default colour, so a partial write before the failure would
        // show up.
        Color out{0.1f, 0.2f, 0.3f, 0.4f};
        EXPECT_FALSE(TryParseHtmlString(text, out)) << "'" << text << "'";
        EXPECT_TRUE(Color::ExactlyEquals(out, {0.1f, 0.2f, 0.3f, 0.4f})) << "'" << text << "'";
    }
}

TEST(ColorTest, WritesUpperCaseHexWithoutHash)
{
    EXPECT_EQ(ToHtmlStringRGB({1.0f, 0.5f, 0.0f, 0.25f}), "FF8000");
    // 0.5 * 255 = 127.5 rounds up to 128 = 80 hex, and 0.25 * 255 = 63.75 rounds to 64 = 40 hex.
    EXPECT_EQ(ToHtmlStringRGBA({1.0f, 0.5f, 0.0f, 0.25f}), "FF800040");
    // Out-of-range channels are clamped first.
    EXPECT_EQ(ToHtmlStringRGBA({2.0f, -1.0f, 0.0f, 1.0f}), "FF0000FF");
    Color parsed;
    // These channels are whole bytes (0.2 * 255 = 51 = 33 hex), so the round trip loses nothing.
    ASSERT_TRUE(TryParseHtmlString("#" + ToHtmlStringRGBA({0.2f, 0.4f, 0.6f, 0.8f}), parsed));
    EXPECT_EQ(ToHtmlStringRGBA(parsed), "336699CC");
}

TEST(ColorTest, Color32ConversionClampsAndRounds)
{
    EXPECT_EQ(Color32(Color{1.5f, -0.5f, 0.5f, 1.0f}), Color32(255, 0, 128, 255));
    const Color back(Color32{51, 102, 153, 255});
    EXPECT_TRUE(Color::ExactlyEquals(back, {0.2f, 0.4f, 0.6f, 1.0f}));
}

TEST(ColorTest, LerpClampsAndArithmeticIsPerChannel)
{
    const Color from = Color::Black();
    // Alpha falls while the other channels rise, so at t = 0.25 it is 1 - 0.25 = 0.75.
    const Color to = Color::White().WithAlpha(0.0f);
    EXPECT_TRUE(Color::Lerp(from, to, 0.25f) == Color(0.25f, 0.25f, 0.25f, 0.75f));
    EXPECT_TRUE(Color::Lerp(from, to, 3.0f) == to);
    // Neither t nor the resulting channels are clamped: alpha reaches 1 - 2 = -1.
    EXPECT_TRUE(Color::LerpUnclamped(from, to, 2.0f) == Color(2.0f, 2.0f, 2.0f, -1.0f));
    EXPECT_TRUE(Color(0.5f, 1.0f, 0.2f, 1.0f) * Color(0.5f, 0.5f, 0.5f, 0.5f) ==
                Color(0.25f, 0.5f, 0.1f, 0.5f));
    EXPECT_TRUE(2.0f * Color(0.1f, 0.2f, 0.3f, 0.4f) == Color(0.2f, 0.4f, 0.6f, 0.8f));
}

TEST(ColorTest, ConstantsHaveTheirUsualValues)
{
    EXPECT_TRUE(Color::ExactlyEquals(Color::Yellow(), {1, 1, 0, 1}));
    EXPECT_TRUE(Color::ExactlyEquals(Color::Cyan(), {0, 1, 1, 1}));
    EXPECT_TRUE(Color::ExactlyEquals(Color::Magenta(), {1, 0, 1, 1}));
    EXPECT_TRUE(Color::ExactlyEquals(Color::Grey(), Color::Gray()));
    // This is exactly 0.5, slightly different from the parsed name "gray", which is 128 / 255.
    EXPECT_TRUE(Color::ExactlyEquals(Color::Gray(), {0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(Color::ExactlyEquals(Color::Clear(), {0, 0, 0, 0}));
    EXPECT_TRUE(Color::ExactlyEquals(Color::Red(), {1, 0, 0, 1}));
    EXPECT_TRUE(Color::ExactlyEquals(Color::Green(), {0, 1, 0, 1}));
    EXPECT_TRUE(Color::ExactlyEquals(Color::Blue(), {0, 0, 1, 1}));
    EXPECT_TRUE(Color::ExactlyEquals(Color::White(), {1, 1, 1, 1}));
    EXPECT_TRUE(Color::ExactlyEquals(Color::Black(), {0, 0, 0, 1}));
}

} // namespace engine
