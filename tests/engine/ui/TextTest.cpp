/*
 * Checks how text is broken into lines, aligned, shrunk to fit and turned into canvas quads. Most
 * tests lay out a bare component in a given rectangle and inspect the returned lines and quads;
 * the last two go through a canvas and a template. Expected widths are measured with the same font
 * instead of being written down, so they hold for whichever system font is found. Layout y grows
 * upward, so the first line has the highest values.
 */
#include "engine/ui/Text.h"

#include "engine/core/AssetSource.h"
#include "engine/core/Templates.h"
#include "engine/render/Texture.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
namespace
{

class TextTest : public testing::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        m_Font = Font::Default();
        if (!m_Font->IsValid())
            GTEST_SKIP() << "the system font is not installed: " << Font::DefaultPath();
    }

    // A text component alone (no object), kept until the test ends: enough to lay out in a given rectangle.
    Text& MakeText(std::string content, float size = 40.0f)
    {
        // The vector holds pointers, so a reference returned earlier stays valid when it grows.
        // Tests rely on this when they call WidthOf while still using their own text.
        Text& text = *m_Texts.emplace_back(std::make_unique<Text>());
        text.SetText(std::move(content));
        text.SetFontSize(size);
        return text;
    }
    // The bounding box of a layout's quads.
    static Rect Bounds(const TextLayout& layout)
    {
        // The start values lie outside any real layout, so the first quad replaces all four. A
        // layout without quads would give a width and height of -2e9, so call this only when there
        // is at least one.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const TextQuad& quad : layout.quads)
        {
            minX = std::min(minX, quad.rect.x);
            minY = std::min(minY, quad.rect.y);
            maxX = std::max(maxX, quad.rect.x + quad.rect.width);
            maxY = std::max(maxY, quad.rect.y + quad.rect.height);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }
    // The width of a string on one line at a size.
    float WidthOf(const std::string& content, float size = 40.0f)
    {
        Text& text = MakeText(content, size);
        // Without wrapping the whole string stays on one line, so the tiny 10 x 10 rectangle has
        // no effect on the measured width.
        text.SetOverflow(TextOverflow::Overflow);
        return text.ComputeLayout({0, 0, 10, 10}).lines.at(0).width;
    }

    std::shared_ptr<Font> m_Font;
    std::vector<std::unique_ptr<Text>> m_Texts;
};

TEST_F(TextTest, LineBreaksStartNewLinesOneLineHeightApart)
{
    Text& text = MakeText("AB\nCD<br>EF");
    const TextLayout layout = text.ComputeLayout({0, 0, 1000, 500});
    ASSERT_EQ(layout.lines.size(), 3u);
    // Font metrics are in pixels at the bake size and scale linearly to the font size of 40.
    const float lineHeight = m_Font->LineHeight() * 40.0f / Font::kBakeSize;
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(layout.lines[i].elementCount, 2u);
    EXPECT_NEAR(layout.lines[0].top, 500.0f, 1e-3f);
    EXPECT_NEAR(layout.lines[0].baseline - layout.lines[1].baseline, lineHeight, 1e-3f);
    EXPECT_EQ(layout.quads.size(), 6u);

    text.SetLineSpacing(1.5f);
    const TextLayout spaced = text.ComputeLayout({0, 0, 1000, 500});
    // Spacing multiplies the distance between baselines, so 1.5 puts them one and a half line
    // heights apart.
    EXPECT_NEAR(spaced.lines[1].baseline - spaced.lines[2].baseline, lineHeight * 1.5f, 1e-3f);
}

TEST_F(TextTest, WrappingBreaksAtTheLastSpaceThatFits)
{
    const float wordWidth = WidthOf("aaa bbb");
    Text& text = MakeText("aaa bbb ccc");
    // The extra pixel keeps rounding from pushing the second word down, yet is too little for a
    // space and "ccc".
    const TextLayout layout = text.ComputeLayout({0, 0, wordWidth + 1.0f, 500});
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[0].elementCount, 7u); // "aaa bbb", the breaking space dropped
    EXPECT_EQ(layout.lines[1].elementCount, 3u);
    EXPECT_NEAR(layout.lines[0].width, wordWidth, 1e-3f);
    EXPECT_TRUE(layout.fits);
}

TEST_F(TextTest, AWordWiderThanTheRectangleBreaksInside)
{
    const float width = WidthOf("abcd");
    Text& text = MakeText("abcdefgh");
    // There is no space to break at, so the line ends after the last letter that fits. Half a
    // pixel is too little for "e", which gives 4 + 4 letters.
    const TextLayout layout = text.ComputeLayout({0, 0, width + 0.5f, 500});
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[0].elementCount, 4u);
    EXPECT_EQ(layout.lines[1].elementCount, 4u);
}

TEST_F(TextTest, OverflowKeepsOneLineAndTruncateDropsLinesBelowTheRectangle)
{
    const float lineHeight = m_Font->LineHeight() * 40.0f / Font::kBakeSize;
    Text& text = MakeText("one two three four five six");
    // The rectangle is wide enough for "three" and two and a half lines high, so the words need
    // more lines than it can hold.
    const Rect narrow = {0, 0, WidthOf("three") + 1.0f, lineHeight * 2.5f};

    text.SetOverflow(TextOverflow::Wrap);
    const TextLayout wrapped = text.ComputeLayout(narrow);
    // Wrap keeps the lines that run out below and only reports that they do not fit.
    EXPECT_GT(wrapped.lines.size(), 2u);
    EXPECT_FALSE(wrapped.fits);

    text.SetOverflow(TextOverflow::Overflow);
    const TextLayout overflowing = text.ComputeLayout(narrow);
    ASSERT_EQ(overflowing.lines.size(), 1u);
    // Here it is the width that fails to fit, since the single line runs past the right edge.
    EXPECT_GT(overflowing.lines[0].width, narrow.width);
    EXPECT_FALSE(overflowing.fits);

    text.SetOverflow(TextOverflow::Truncate);
    const TextLayout truncated = text.ComputeLayout(narrow);
    // Two whole lines fit in a height of 2.5, and the third would cross the bottom edge, so it is
    // dropped together with its quads.
    ASSERT_EQ(truncated.lines.size(), 2u);
    EXPECT_GE(Bounds(truncated).y, narrow.y - lineHeight * 0.5f);
    EXPECT_LT(truncated.quads.size(), wrapped.quads.size());
}

// One anchor and the side it should pull the text to on each axis; the signs select the expected
// formula in the test.
struct AlignmentCase
{
    TextAnchor anchor;
    int horizontal; // -1 left, 0 centre, 1 right
    int vertical;   // -1 bottom, 0 middle, 1 top
};

// Inherits the font check and the helpers, and runs its test once for each of the nine anchors.
class TextAlignmentTest : public TextTest, public ::testing::WithParamInterface<AlignmentCase>
{
};

TEST_P(TextAlignmentTest, TheBlockSitsWhereTheAnchorSays)
{
    const AlignmentCase& c = GetParam();
    Text& text = MakeText("HIH\nHIH");
    text.SetAlignment(c.anchor);
    // The rectangle is centred on zero rather than starting there, so a layout that ignored its x
    // or y would fail.
    const Rect rect = {-300, -200, 600, 400};
    const TextLayout layout = text.ComputeLayout(rect);
    ASSERT_EQ(layout.lines.size(), 2u);
    const float width = layout.lines[0].width;
    // Both lines have the same text, so the first line's width gives the left edge of the whole
    // block. For a width of 100 the start is -300, -50 or 200.
    const float start = c.horizontal < 0    ? rect.x
                        : c.horizontal == 0 ? rect.x + (rect.width - width) / 2
                                            : rect.x + rect.width - width;
    const Rect bounds = Bounds(layout);
    EXPECT_NEAR(bounds.x, start, 6.0f); // the left bearing of H
    const float blockHeight = 2 * m_Font->LineHeight() * 40.0f / Font::kBakeSize;
    // This is the top edge of the block, not of the rectangle. With a block 90 high it is 200 at
    // the top, 45 in the middle and -110 at the bottom.
    const float top = c.vertical > 0    ? rect.y + rect.height
                      : c.vertical == 0 ? rect.y + (rect.height + blockHeight) / 2
                                        : rect.y + blockHeight;
    EXPECT_NEAR(layout.lines[0].top, top, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Anchors, TextAlignmentTest,
                         ::testing::Values(AlignmentCase{TextAnchor::UpperLeft, -1, 1},
                                           AlignmentCase{TextAnchor::UpperCenter, 0, 1},
                                           AlignmentCase{TextAnchor::UpperRight, 1, 1},
                                           AlignmentCase{TextAnchor::MiddleLeft, -1, 0},
                                           AlignmentCase{TextAnchor::MiddleCenter, 0, 0},
                                           AlignmentCase{TextAnchor::MiddleRight, 1, 0},
                                           AlignmentCase{TextAnchor::LowerLeft, -1, -1},
                                           AlignmentCase{TextAnchor::LowerCenter, 0, -1},
                                           AlignmentCase{TextAnchor::LowerRight, 1, -1}));

TEST_F(TextTest, CentredLinesOfDifferentWidthsShareACentre)
{
    Text& text = MakeText("H\nHHHHH  ");
    text.SetAlignment(TextAnchor::UpperCenter);
    const TextLayout layout = text.ComputeLayout({0, 0, 600, 400});
    // Spaces make no quads, so there are 1 + 5 = 6, and the second line's letters have indices 1
    // to 5.
    ASSERT_EQ(layout.quads.size(), 6u);
    const Rect& single = layout.quads[0].rect;
    const Rect& middle = layout.quads[3].rect; // the third of five: trailing spaces do not shift the line
    EXPECT_NEAR(single.Center().x, 300.0f, 1.0f);
    EXPECT_NEAR(middle.Center().x, 300.0f, 1.0f);
}

TEST_F(TextTest, BestFitTakesTheLargestSizeThatFits)
{
    Text& text = MakeText("a sentence long enough to need shrinking in a small box");
    text.SetBestFit(true);
    text.SetBestFitSizes(8, 60);
    const Rect box = {0, 0, 300, 120};
    const TextLayout fitted = text.ComputeLayout(box);
    EXPECT_TRUE(fitted.fits);
    // A size strictly between the limits shows that the search stopped because of the box and not
    // at either end of its range.
    EXPECT_LT(fitted.fontSize, 60.0f);
    EXPECT_GT(fitted.fontSize, 8.0f);

    text.SetBestFit(false);
    // One unit more, laid out without best fit, must no longer fit. This shows that the chosen
    // size is the largest to within one unit.
    text.SetFontSize(fitted.fontSize + 1.0f);
    EXPECT_FALSE(text.ComputeLayout(box).fits);

    text.SetBestFit(true);
    text.SetText("short");
    // Short text stops at the maximum even though the box has room for more.
    EXPECT_EQ(text.ComputeLayout(box).fontSize, 60.0f);
    text.SetText(std::string(3000, 'w'));
    // 3000 letters do not fit even at the minimum, so the size stays at 8 instead of shrinking
    // further.
    EXPECT_EQ(text.ComputeLayout(box).fontSize, 8.0f);
}

TEST_F(TextTest, ACanvasDrawsOneAtlasQuadPerVisibleGlyphInScreenPixels)
{
    Canvas& canvas = MakeCanvas();
    RectTransform& rect =
        MakeRect("Label", canvas.GetRectTransform(), {.position = {100, 50}, .size = {400, 100}});
    Text& text = *rect.GetGameObject().AddComponent<Text>();
    text.SetText("Hi there");
    text.SetColor(Color(1, 0.5f, 0, 0.5f));

    const CanvasMesh& mesh = canvas.BuildMesh();
    // "Hi there" has eight characters, but the space draws nothing, leaving 7 quads of 4 vertices.
    EXPECT_EQ(mesh.Vertices().size(), 7u * 4u);
    ASSERT_EQ(mesh.Batches().size(), 1u);
    EXPECT_EQ(mesh.Batches()[0].texture, m_Font->Atlas().get());
    // The label is centred at (540 + 100, 960 + 50), so it covers x from 440 to 840 and y from 960
    // to 1060.
    const Rect pixels = PixelRect(rect);
    for (const CanvasVertex& vertex : mesh.Vertices())
    {
        EXPECT_EQ(vertex.color, Color(1, 0.5f, 0, 0.5f));
        EXPECT_GE(vertex.position.x, pixels.x);
        EXPECT_LE(vertex.position.x, pixels.x + pixels.width);
        EXPECT_LE(vertex.position.y, pixels.y + pixels.height);
        // The text stays in the top 40 pixels, so y lies between 1020 and 1060.
        EXPECT_GE(vertex.position.y, pixels.y + pixels.height - 40.0f);
    }
}

TEST_F(TextTest, ATemplateSetsTheTextsFields)
{
    AssetSource::InstallMemory({{"templates/label.json", R"({"kind": "template", "name": "Label", "root": {
        "transform": "RectTransform",
        "components": [{"type": "Text", "fields": {"text": "<sprite=0>12", "fontSize": 30,
            "alignment": "MiddleRight", "overflow": "Truncate", "bestFit": true, "bestFitMinSize": 12,
            "bestFitMaxSize": 50, "lineSpacing": 1.25, "richText": false, "sprites": [null, null]}}]}})"}});
    GameObject* label = Templates::Load("templates/label.json");
    // Stops the test here if the template failed to load, before the pointer is used.
    ASSERT_NE(label, nullptr);
    const Text* text = label->GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    // The field is stored as written, tag included; with rich text off the tag is ordinary text.
    EXPECT_EQ(text->GetText(), "<sprite=0>12");
    EXPECT_EQ(text->GetFontSize(), 30.0f);
    EXPECT_EQ(text->GetAlignment(), TextAnchor::MiddleRight);
    EXPECT_EQ(text->GetOverflow(), TextOverflow::Truncate);
    EXPECT_TRUE(text->GetBestFit());
    EXPECT_EQ(text->GetBestFitMinSize(), 12.0f);
    EXPECT_EQ(text->GetBestFitMaxSize(), 50.0f);
    EXPECT_EQ(text->GetLineSpacing(), 1.25f);
    EXPECT_FALSE(text->GetRichText());
    // A null entry still takes a place in the list, so the indices used by sprite tags do not
    // shift.
    EXPECT_EQ(text->GetSprites().size(), 2u);
}

} // namespace
} // namespace engine
