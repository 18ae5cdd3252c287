/*
 * Checks rich text from markup to pointer hits. Parsing turns a string into a flat list of
 * elements, each carrying its own style, and layout turns the elements into quads for glyphs,
 * sprites and strike lines plus boxes for links. The canvas then batches the quads by texture, and
 * the hit test maps a screen point back to a link index. The parsing tests need no font, while the
 * layout and link tests are skipped when the default font is invalid.
 */
#include "engine/ui/RichText.h"

#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace engine
{
namespace
{

using Kind = RichTextElement::Kind;

// The elements as a compact string: characters as themselves, sprites as [N], line breaks as |.
std::string Summary(const RichText& rich)
{
    // One element gives one mark, so a two-byte UTF-8 character shows as a single question mark
    // and the element count can be checked too.
    std::string out;
    for (const RichTextElement& element : rich.elements)
    {
        if (element.kind == Kind::Sprite)
            out += "[" + std::to_string(element.spriteIndex) + "]";
        else if (element.kind == Kind::LineBreak)
            out += "|";
        else if (element.codePoint < 0x80)
            out += static_cast<char>(element.codePoint);
        else
            out += "?";
    }
    return out;
}

// The summary shows only what is left after parsing, so these cases tell which tags are taken and
// not what style they set.
struct ParseCase
{
    const char* text;
    const char* summary;
};

class RichTextParseTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(RichTextParseTest, TagsBecomeStyleAndUnknownTagsStayText)
{
    EXPECT_EQ(Summary(RichText::Parse(GetParam().text)), GetParam().summary);
}

// A tag is taken only if its value can be read. A sprite index x, a size big or a colour by name
// stays in the text letter by letter, as do unknown tags and a tag without its closing bracket. A
// newline and br both give a line break. An invalid byte such as \xFF becomes one element, and
// parsing goes on after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextParseTest,
    ::testing::Values(ParseCase{"plain", "plain"}, ParseCase{"a\nb<br>c", "a|b|c"},
                      ParseCase{"<sprite=0>12", "[0]12"}, ParseCase{"<sprite=2><sprite=x>", "[2]<sprite=x>"},
                      ParseCase{"FREE\n<size=80%><s>120</s><sprite=0><size=100%>", "FREE|120[0]"},
                      ParseCase{"<size=120%>MAX", "MAX"}, ParseCase{"<b>bold</b>", "<b>bold</b>"},
                      ParseCase{"<size=big>x", "<size=big>x"}, ParseCase{"a < b > c", "a < b > c"},
                      ParseCase{"unclosed <s", "unclosed <s"}, ParseCase{"<color=#FF0000>r</color>", "r"},
                      ParseCase{"<color=red>r", "<color=red>r"}, ParseCase{"<link=\"terms\">t</link>.", "t."},
                      ParseCase{"caf\xC3\xA9", "caf?"}, ParseCase{"\xFFok", "?ok"}, ParseCase{"", ""}));

TEST(RichTextTest, StylesApplyBetweenTheirTags)
{
    const RichText rich = RichText::Parse(
        "a<size=50%>b<s>c</s>d</size><size=30>e<color=#00FF0080>f</color>g<link=id>h</link>i");
    // The tags are gone, so the letters a to i are elements 0 to 8. This has to hold before the
    // indices below are used.
    ASSERT_EQ(Summary(rich), "abcdefghi");
    const auto& e = rich.elements;
    EXPECT_EQ(e[0].sizeScale, 1.0f);
    EXPECT_EQ(e[1].sizeScale, 0.5f);
    EXPECT_FALSE(e[1].strikethrough);
    EXPECT_TRUE(e[2].strikethrough);
    EXPECT_FALSE(e[3].strikethrough);
    EXPECT_EQ(e[3].sizeScale, 0.5f);
    // The closing tag ended the 50 percent, and the plain number 30 goes to absoluteSize, so the
    // scale is back at one.
    EXPECT_EQ(e[4].sizeScale, 1.0f);
    EXPECT_EQ(e[4].absoluteSize, 30.0f);
    EXPECT_FALSE(e[4].color.has_value());
    ASSERT_TRUE(e[5].color.has_value());
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_EQ(*e[5].color, Color(0, 1, 0, 128.0f / 255.0f));
    EXPECT_FALSE(e[6].color.has_value());
    ASSERT_EQ(rich.links, std::vector<std::string>{"id"});
    // An element stores an index into the list of link ids, with -1 for no link.
    EXPECT_EQ(e[6].link, -1);
    EXPECT_EQ(e[7].link, 0);
    EXPECT_EQ(e[8].link, -1);
    EXPECT_EQ(e[0].codePoint, U'a');
}

TEST(RichTextTest, PlainModeKeepsEveryTagAsText)
{
    // A newline still breaks the line in plain mode, but br is kept as four characters. Element 3
    // is the x after the three characters of the opening tag.
    const RichText rich = RichText::Parse("<s>x</s>\n<br>", false);
    EXPECT_EQ(Summary(rich), "<s>x</s>|<br>");
    EXPECT_FALSE(rich.elements[3].strikethrough);
}

class RichTextLayoutTest : public testing::UiFixture
{
protected:
    // The base set-up runs first, so that the font is looked up in the state it leaves behind.
    void SetUp() override
    {
        UiFixture::SetUp();
        if (!Font::Default()->IsValid())
            GTEST_SKIP() << "the system font is not installed: " << Font::DefaultPath();
    }

    // The Text has no game object, which is enough for ComputeLayout because the rectangle is
    // passed in. At 1000 pixels wide the short test strings do not wrap.
    static TextLayout Layout(const std::string& content, const std::vector<Sprite>& sprites = {})
    {
        Text text;
        text.SetText(content);
        text.SetSprites(sprites);
        return text.ComputeLayout({0, 0, 1000, 400});
    }
    // The quads keep their order from the layout, so an index into the result follows the text.
    static std::vector<TextQuad> QuadsOf(const TextLayout& layout, TextQuad::Kind kind)
    {
        std::vector<TextQuad> quads;
        std::copy_if(layout.quads.begin(), layout.quads.end(), std::back_inserter(quads),
                     [kind](const TextQuad& quad) { return quad.kind == kind; });
        return quads;
    }
};

TEST_F(RichTextLayoutTest, SizeFiftyPercentHalvesTheGlyph)
{
    const TextLayout layout = Layout("H<size=50%>H</size>H");
    ASSERT_EQ(layout.quads.size(), 3u);
    const Rect& full = layout.quads[0].rect;
    const Rect& half = layout.quads[1].rect;
    EXPECT_NEAR(half.height, full.height * 0.5f, 1e-3f);
    EXPECT_NEAR(half.width, full.width * 0.5f, 1e-3f);
    EXPECT_NEAR(layout.quads[2].rect.height, full.height, 1e-3f);
    // Both sit on one baseline.
    EXPECT_NEAR(half.y, full.y, 1.0f);
}

// Spaces draw nothing, so "a 120 b" has five glyph quads: 0 is the a, 1 to 3 are the digits and 4
// is the b. The line has to cover 1 to 3 and stop before 4.
TEST_F(RichTextLayoutTest, StrikeThroughAddsOneQuadAcrossTheStruckGlyphs)
{
    const TextLayout plain = Layout("a 120 b");
    const TextLayout struck = Layout("a <s>120</s> b");
    EXPECT_EQ(struck.quads.size(), plain.quads.size() + 1);
    const std::vector<TextQuad> strikes = QuadsOf(struck, TextQuad::Kind::Strike);
    ASSERT_EQ(strikes.size(), 1u);
    const std::vector<TextQuad> glyphs = QuadsOf(struck, TextQuad::Kind::Glyph);
    ASSERT_EQ(glyphs.size(), 5u);
    const Rect& strike = strikes[0].rect;
    // A strike line is a plain coloured quad and needs no texture.
    EXPECT_EQ(strikes[0].texture, nullptr);
    EXPECT_LE(strike.x, glyphs[1].rect.x);
    EXPECT_GE(strike.x + strike.width, glyphs[3].rect.x + glyphs[3].rect.width);
    EXPECT_LT(strike.x + strike.width, glyphs[4].rect.x);
    // Across the digits' middle, not above or below them.
    EXPECT_GT(strike.y, glyphs[1].rect.y);
    EXPECT_LT(strike.y + strike.height, glyphs[1].rect.y + glyphs[1].rect.height);
    EXPECT_GT(strike.height, 0.0f);
}

// One rectangle cannot cover two lines, so the strike is closed at the break and opened again. A
// pair of tags with nothing between them adds no quad.
TEST_F(RichTextLayoutTest, AStrikeRunningOverALineBreakGivesOneQuadPerLine)
{
    EXPECT_EQ(QuadsOf(Layout("<s>ab\ncd</s>"), TextQuad::Kind::Strike).size(), 2u);
    EXPECT_EQ(QuadsOf(Layout("<s></s>x"), TextQuad::Kind::Strike).size(), 0u);
}

TEST_F(RichTextLayoutTest, AnInlineSpriteIsAQuadWithTheSpritesTextureAndAspect)
{
    auto coin = std::make_shared<Texture>(64, 32, std::vector<Color32>(64 * 32), "Coin");
    const std::vector<Sprite> sprites = {{.texture = coin}};
    const TextLayout layout = Layout("<sprite=0>12", sprites);
    ASSERT_EQ(layout.quads.size(), 3u);
    const TextQuad& sprite = layout.quads[0];
    EXPECT_EQ(sprite.kind, TextQuad::Kind::Sprite);
    EXPECT_EQ(sprite.texture, coin.get());
    EXPECT_EQ(sprite.uv, (Rect{0, 0, 1, 1}));
    // The texture is twice as wide as it is high, so a height of 40 gives a width of 80.
    EXPECT_NEAR(sprite.rect.height, 40.0f, 1e-3f);
    EXPECT_NEAR(sprite.rect.width, 80.0f, 1e-3f);
    // The digits follow the sprite.
    EXPECT_GE(layout.quads[1].rect.x, sprite.rect.x + sprite.rect.width);

    // An index outside the list draws nothing and takes no room.
    const TextLayout missing = Layout("<sprite=3>12", sprites);
    EXPECT_EQ(missing.quads.size(), 2u);
}

TEST_F(RichTextLayoutTest, TheCanvasBatchesSpritesApartFromGlyphs)
{
    Canvas& canvas = MakeCanvas();
    RectTransform& rect = MakeRect("Coins", canvas.GetRectTransform(), {.size = {400, 100}});
    Text& text = *rect.GetGameObject().AddComponent<Text>();
    auto coin = Texture::Solid(Color32(255, 200, 0, 255));
    text.SetSprites({{.texture = coin}});
    text.SetText("<sprite=0>12<color=#FF0000>3</color>");
    text.SetColor(Color(1, 1, 1, 0.5f));

    const CanvasMesh& mesh = canvas.BuildMesh();
    // The sprite and the glyphs use different textures, which forces two batches. The red digit
    // does not need a third, since colour is stored per vertex.
    ASSERT_EQ(mesh.Batches().size(), 2u);
    EXPECT_EQ(mesh.Batches()[0].texture, coin.get());
    EXPECT_EQ(mesh.Batches()[1].texture, Font::Default()->Atlas().get());
    // One sprite and three digits make four quads of four vertices. Vertex 4 starts the first
    // digit and vertex 12 the red one.
    ASSERT_EQ(mesh.Vertices().size(), 16u);
    EXPECT_EQ(mesh.Vertices()[4].color, Color(1, 1, 1, 0.5f));
    // The tag supplies the red, while the text's own alpha of one half still applies.
    EXPECT_EQ(mesh.Vertices()[12].color, Color(1, 0, 0, 0.5f));
}

class LinkTest : public RichTextLayoutTest
{
protected:
    // The layout pass runs before the text is returned, so its rectangle and transform are current
    // when points are tested.
    Text& MakeLinkText(const std::string& content, const testing::Placement& placement)
    {
        Canvas& canvas = MakeCanvas();
        RectTransform& rect = MakeRect("Links", canvas.GetRectTransform(), placement);
        Text& text = *rect.GetGameObject().AddComponent<Text>();
        text.SetText(content);
        canvas.UpdateLayout();
        return text;
    }
    // The centre of a link's box in screen pixels (the text has no rotation or scale below the canvas).
    static Vector2 ScreenCentre(const Text& text, const Rect& box)
    {
        // Link boxes are in the text's local space, while the hit test takes screen points, so the
        // centre has to go through the transform.
        const Vector3 world = text.GetTransform().TransformPoint({box.Center().x, box.Center().y, 0});
        return {world.x, world.y};
    }
};

TEST_F(LinkTest, TheHitTestReturnsTheLinkUnderThePointAndNoneElsewhere)
{
    Text& text = MakeLinkText("Read <link=\"https://a.test/terms\">terms</link> and "
                              "<link=\"https://a.test/privacy\">privacy</link>",
                              {.position = {100, -300}, .size = {900, 100}});
    ASSERT_EQ(text.GetLinkIds(),
              (std::vector<std::string>{"https://a.test/terms", "https://a.test/privacy"}));
    // The text's own rectangle is passed, so that these boxes match the ones the hit test works
    // with.
    const TextLayout layout = text.ComputeLayout(text.GetRectTransform()->GetRect());
    ASSERT_EQ(layout.linkBoxes.size(), 2u);
    // A link has one box for each line it covers, and at 900 pixels wide the whole text stays on
    // one line.
    ASSERT_EQ(layout.linkBoxes[0].size(), 1u);
    ASSERT_EQ(layout.linkBoxes[1].size(), 1u);

    const Vector2 terms = ScreenCentre(text, layout.linkBoxes[0][0]);
    const Vector2 privacy = ScreenCentre(text, layout.linkBoxes[1][0]);
    // The result is the link's position in GetLinkIds, not its id.
    EXPECT_EQ(text.FindIntersectingLink(terms), 0);
    EXPECT_EQ(text.FindIntersectingLink(privacy), 1);
    // "Read", the word between the links, below the line and outside the rectangle.
    const Rect& box = layout.linkBoxes[0][0];
    EXPECT_EQ(text.FindIntersectingLink(ScreenCentre(text, {box.x - 60, box.y, 10, box.height})), -1);
    EXPECT_EQ(text.FindIntersectingLink({(terms.x + privacy.x) / 2, terms.y}), -1);
    EXPECT_EQ(text.FindIntersectingLink({terms.x, terms.y - 80}), -1);
    EXPECT_EQ(text.FindIntersectingLink({0, 0}), -1);
}

// The 300 pixel width breaks the text inside the link. With y up, the first line's box has the
// greater y.
TEST_F(LinkTest, ALinkWrappedOverTwoLinesIsHitOnBoth)
{
    Text& text = MakeLinkText("see <link=\"both\">first second</link>", {.size = {300, 200}});
    const TextLayout layout = text.ComputeLayout(text.GetRectTransform()->GetRect());
    ASSERT_EQ(layout.lines.size(), 2u);
    ASSERT_EQ(layout.linkBoxes[0].size(), 2u);
    EXPECT_GT(layout.linkBoxes[0][0].y, layout.linkBoxes[0][1].y);
    for (const Rect& box : layout.linkBoxes[0])
        EXPECT_EQ(text.FindIntersectingLink(ScreenCentre(text, box)), 0);
}

TEST_F(LinkTest, ATextWithoutLinksOrARectangleFindsNone)
{
    Text& text = MakeLinkText("no links here", {.size = {400, 100}});
    // The point is the screen centre, inside the text's rectangle, so the miss comes from the lack
    // of links.
    EXPECT_EQ(text.FindIntersectingLink({540, 960}), -1);
    // This object is created without a RectTransform, so there is nothing to lay the link out in,
    // and the answer is -1 although the text has a link.
    Text& loose = *GameObject::Create("Loose").AddComponent<Text>();
    loose.SetText("<link=a>x</link>");
    EXPECT_EQ(loose.FindIntersectingLink({0, 0}), -1);
}

} // namespace
} // namespace engine
