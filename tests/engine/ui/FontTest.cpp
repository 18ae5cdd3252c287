/*
 * Checks how the default font is located, baked into an atlas and queried for glyph metrics and
 * kerning, and what callers get when no usable font loads. The default path and the default font
 * are process-wide state, so the fixture resets the engine and clears CHISELRUN_FONT around each
 * test. The glyph checks need a real system font, and without one the fixture skips the tests. The
 * failure tests rely on a failed load still giving a Font object, whose queries answer null or
 * zero.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"
#include "engine/core/TestReset.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "tests/support/TempFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace engine
{
namespace
{

// The file name matters as well as its absence: the logging test counts the errors that contain
// it.
constexpr const char* kMissingFont = "/nonexistent/chiselrun/NoSuchFont.ttf";

class FontTest : public ::testing::Test
{
protected:
    // The variable is cleared before DefaultPath is asked, or a path from the caller's shell would
    // decide whether the tests run.
    void SetUp() override
    {
        ResetAllForTests();
        unsetenv("CHISELRUN_FONT");
        if (!std::filesystem::exists(Font::DefaultPath()))
            GTEST_SKIP() << "the system font is not installed: " << Font::DefaultPath();
    }
    void TearDown() override
    {
        unsetenv("CHISELRUN_FONT");
        ResetAllForTests();
    }
};

TEST_F(FontTest, TheSystemFontBakesPrintableGlyphsWithMetrics)
{
    const std::shared_ptr<Font> font = Font::Default();
    ASSERT_TRUE(font->IsValid());
    ASSERT_NE(font->Atlas(), nullptr);
    EXPECT_GT(font->Ascent(), 0.0f);
    EXPECT_LT(font->Descent(), 0.0f);
    // Descent is negative, so the difference is the full height, which baking scales to kBakeSize.
    EXPECT_NEAR(font->Ascent() - font->Descent(), Font::kBakeSize, 0.5f);
    EXPECT_GE(font->LineHeight(), font->Ascent() - font->Descent() - 0.01f);

    const FontGlyph* space = font->FindGlyph(U' ');
    ASSERT_NE(space, nullptr);
    EXPECT_GT(space->advance, 0.0f);
    EXPECT_EQ(space->size, Vector2::Zero());
    for (char32_t code : {U'A', U'g', U'0', U'é'})
    {
        const FontGlyph* glyph = font->FindGlyph(code);
        ASSERT_NE(glyph, nullptr) << static_cast<int>(code);
        EXPECT_GT(glyph->advance, 0.0f);
        EXPECT_GT(glyph->size.x, 0.0f);
        EXPECT_GT(glyph->size.y, 0.0f);
    }
    // 'g' reaches below the baseline, 'A' sits on it.
    const FontGlyph* g = font->FindGlyph(U'g');
    // offset.y is the glyph's top above the baseline with y up, so taking off the height gives its
    // bottom edge.
    EXPECT_LT(g->offset.y - g->size.y, -1.0f);
    const FontGlyph* a = font->FindGlyph(U'A');
    EXPECT_NEAR(a->offset.y - a->size.y, 0.0f, 1.5f);
    EXPECT_EQ(font->FindGlyph(U'\u4E2D'), nullptr);
}

TEST_F(FontTest, AGlyphsUvRectangleCoversItsInkInTheAtlas)
{
    const std::shared_ptr<Font> font = Font::Default();
    const Texture& atlas = *font->Atlas();
    const FontGlyph& glyph = *font->FindGlyph(U'H');
    // 'H' has ink along its left stem: the left column of its box, from bottom to top (v up).
    const int x = static_cast<int>(glyph.uv.x * atlas.Width()) + 2;
    const int y0 = static_cast<int>(glyph.uv.y * atlas.Height());
    const int y1 = static_cast<int>((glyph.uv.y + glyph.uv.height) * atlas.Height());
    int inked = 0;
    for (int y = y0; y < y1; ++y)
        inked += atlas.GetPixel(x, y).a > 128 ? 1 : 0;
    // In a box 40 rows high more than 30 must be inked, which leaves room for soft edges at both
    // ends.
    EXPECT_GT(inked, (y1 - y0) * 3 / 4);
    EXPECT_EQ(atlas.GetPixel(x, y0).r, 255);
}

TEST_F(FontTest, KerningIsZeroForPairsWithoutAnAdjustment)
{
    const std::shared_ptr<Font> font = Font::Default();
    EXPECT_EQ(font->Kerning(U'H', U'H'), 0.0f);
    EXPECT_LE(font->Kerning(U'A', U'V'), 0.0f);
}

// SetUp has already asked for the path once, so the changing answers also show that it is worked
// out at each call. An empty setting hands the choice back to the environment.
TEST_F(FontTest, TheDefaultPathComesFromTheSettingThenTheEnvironment)
{
    EXPECT_EQ(Font::DefaultPath(), "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    setenv("CHISELRUN_FONT", "/fonts/FromEnvironment.ttf", 1);
    EXPECT_EQ(Font::DefaultPath(), "/fonts/FromEnvironment.ttf");
    Font::SetDefaultPath("/fonts/FromSetting.ttf");
    EXPECT_EQ(Font::DefaultPath(), "/fonts/FromSetting.ttf");
    Font::SetDefaultPath("");
    EXPECT_EQ(Font::DefaultPath(), "/fonts/FromEnvironment.ttf");
}

TEST_F(FontTest, AMissingFontLogsOnceAndTextInItIsEmpty)
{
    LogCapture capture;
    Font::SetDefaultPath(kMissingFont);
    const std::shared_ptr<Font> font = Font::Default();
    EXPECT_FALSE(font->IsValid());
    EXPECT_EQ(font->Atlas(), nullptr);
    EXPECT_EQ(font->FindGlyph(U'A'), nullptr);
    EXPECT_EQ(font->Kerning(U'A', U'V'), 0.0f);
    // The failed font is kept and handed out again, which is why the second call adds no error.
    EXPECT_EQ(Font::Default(), font);
    EXPECT_EQ(capture.Count(LogLevel::Error, "NoSuchFont.ttf"), 1);

    Text text;
    text.SetText("Hello <s>world</s> <sprite=0> <link=\"a\">link</link>");
    const TextLayout layout = text.ComputeLayout({0, 0, 200, 100});
    EXPECT_TRUE(layout.quads.empty());
    EXPECT_TRUE(layout.lines.empty());
    // The link keeps its entry even with no boxes, so link indices stay usable without a font.
    ASSERT_EQ(layout.linkBoxes.size(), 1u);
    EXPECT_TRUE(layout.linkBoxes[0].empty());
}

TEST_F(FontTest, AFileThatIsNotAFontIsInvalid)
{
    LogCapture capture;
    const std::filesystem::path path = testing::UniqueTempPath("not-a-font.ttf");
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("this is not a font", file);
        std::fclose(file);
    }
    // Load returns an object even on failure, so validity is asked of the font and not of the
    // pointer.
    EXPECT_FALSE(Font::Load(path.string())->IsValid());
    EXPECT_EQ(capture.Count(LogLevel::Error, path.filename().string()), 1);
    std::filesystem::remove(path);
}

} // namespace
} // namespace engine
