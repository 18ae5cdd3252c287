#pragma once

#include "engine/core/EnumInfo.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Sprite.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine
{

enum class TextOverflow
{
    Wrap,     // lines wrap at the rectangle's width (at spaces, inside a word too long for a line); all drawn
    Overflow, // lines break only at line breaks and may pass the rectangle's edges
    Truncate, // wrap, and drop the lines that do not fit in the rectangle's height
};
ENGINE_REGISTER_ENUM(TextOverflow, {{"Wrap", TextOverflow::Wrap},
                                    {"Overflow", TextOverflow::Overflow},
                                    {"Truncate", TextOverflow::Truncate}})

// One quad of laid-out text, in the text's local space (the rectangle's, canvas units).
struct TextQuad
{
    enum class Kind
    {
        Glyph,
        Sprite,
        Strike,
    };
    Kind kind = Kind::Glyph;
    Rect rect;
    Rect uv;
    const Texture* texture = nullptr; // the font atlas, the sprite's texture, or null (plain colour)
    std::optional<Color> color;       // from a colour tag; none = the graphic's colour
};

// The result of laying out a text in a rectangle.
struct TextLayout
{
    struct Line
    {
        float width = 0;    // from the first element's pen position to the last one's advance
        float top = 0;      // local y of the line's top
        float baseline = 0; // local y of the baseline
        size_t elementCount = 0;
    };
    float fontSize = 0; // the size used (best fit may have shrunk it), pixels
    std::vector<Line> lines;
    std::vector<TextQuad> quads;
    std::vector<std::vector<Rect>> linkBoxes; // per link (RichText::links order), one box per line it covers
    bool fits = true;                         // every line within the width and all lines within the height
};

// How a block of text is placed in its rectangle; shared by UI text and 3D text.
struct TextLayoutOptions
{
    TextAnchor alignment = TextAnchor::UpperLeft;
    TextOverflow overflow = TextOverflow::Wrap;
    float lineSpacing = 1.0f; // times the font's line height
};

// Lays parsed text out at one size (pixels) in a rectangle of local units. Quads of sprites index `sprites`.
TextLayout LayOutText(const RichText& rich, const Font& font, const std::vector<Sprite>& sprites,
                      const Rect& local, float size, const TextLayoutOptions& options);

// UI text: a string (rich text by default) drawn in its rectangle with a font, a size, an alignment, an
// overflow mode, an optional best fit and a line spacing. Inline sprites (<sprite=N>) come from the text's
// sprite list. Without a font set it uses Font::Default(); an invalid font draws nothing. Main thread only.
class Text : public Graphic
{
    ENGINE_TYPE(Text, Graphic)
public:
    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }
    // Pixels from the highest ascender to the lowest descender (canvas units).
    float GetFontSize() const { return m_FontSize; }
    void SetFontSize(float size) { m_FontSize = size; }
    TextAnchor GetAlignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor alignment) { m_Alignment = alignment; }
    TextOverflow GetOverflow() const { return m_Overflow; }
    void SetOverflow(TextOverflow overflow) { m_Overflow = overflow; }
    // Best fit: the largest whole size in [min, max] at which the text fits the rectangle (the min when none
    // does); the font size is then not used.
    bool GetBestFit() const { return m_BestFit; }
    void SetBestFit(bool bestFit) { m_BestFit = bestFit; }
    float GetBestFitMinSize() const { return m_BestFitMin; }
    float GetBestFitMaxSize() const { return m_BestFitMax; }
    void SetBestFitSizes(float minSize, float maxSize);
    // A multiplier of the font's line height.
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool richText) { m_RichText = richText; }

    // The font; null = Font::Default().
    const std::shared_ptr<Font>& GetFont() const { return m_Font; }
    void SetFont(std::shared_ptr<Font> font) { m_Font = std::move(font); }
    // The sprites <sprite=N> draws (a sprite asset); an index outside it draws nothing.
    const std::vector<Sprite>& GetSprites() const { return m_Sprites; }
    void SetSprites(std::vector<Sprite> sprites) { m_Sprites = std::move(sprites); }

    // Lays the text out in a rectangle of the local space (the object's own rectangle for drawing).
    TextLayout ComputeLayout(const Rect& local) const;
    // The index (into GetLinkIds()) of the link under a screen point (pixels, y up), or -1 for none.
    int FindIntersectingLink(const Vector2& screenPoint) const;
    // The link ids of the current text, in order.
    std::vector<std::string> GetLinkIds() const;

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<Text>& type);

protected:
    void AddGeometry(CanvasMesh& mesh, const Rect& local, const Color& color) const override;

private:
    std::shared_ptr<Font> ActiveFont() const;
    TextLayoutOptions Options() const { return {m_Alignment, m_Overflow, m_LineSpacing}; }

    std::string m_Text;
    float m_FontSize = 40.0f;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    TextOverflow m_Overflow = TextOverflow::Wrap;
    bool m_BestFit = false;
    float m_BestFitMin = 10.0f;
    float m_BestFitMax = 40.0f;
    float m_LineSpacing = 1.0f;
    bool m_RichText = true;
    std::shared_ptr<Font> m_Font;
    std::vector<Sprite> m_Sprites;
};

} // namespace engine
