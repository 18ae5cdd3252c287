/*
 * Lays out a string in a rectangle and turns the result into textured quads for the canvas mesh.
 * The text is parsed into elements, each element is measured at the chosen size, the elements are
 * broken into lines, and a LineEmitter then places each kept line from the top down, adding quads
 * and link boxes to the TextLayout. Best fit repeats this for several sizes. Drawing and link
 * lookup both go through ComputeLayout, so link boxes agree with the drawn glyphs for the same
 * rectangle. Nothing is cached: every call parses and lays out again.
 */
#include "engine/ui/Text.h"

#include "engine/core/FieldCodecs.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiFieldCodecs.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine
{

ENGINE_REGISTER_TYPE(Text, "engine.Text")
{
    Text::DescribeFields(type);
}

void Text::DescribeFields(TypeBuilder<Text>& type)
{
    type.Field("text", &Text::m_Text)
        .Field("fontSize", &Text::m_FontSize)
        .Field("alignment", &Text::m_Alignment)
        .Field("overflow", &Text::m_Overflow)
        .Field("bestFit", &Text::m_BestFit)
        .Field("bestFitMinSize", &Text::m_BestFitMin)
        .Field("bestFitMaxSize", &Text::m_BestFitMax)
        .Field("lineSpacing", &Text::m_LineSpacing)
        .Field("richText", &Text::m_RichText)
        .Field("sprites", &Text::m_Sprites);
}

namespace
{
// A strike-through line: its height above the baseline and its thickness, as fractions of the size.
constexpr float kStrikeHeight = 0.25f;
constexpr float kStrikeThickness = 0.06f;
// Slack in the width and height comparisons, so that rounding in the summed advances does not push
// out a line that exactly fills the rectangle.
constexpr float kFitTolerance = 0.01f; // canvas units

using Kind = RichTextElement::Kind;

// Only these two characters offer a place to wrap; a no-break space does not, and neither does a
// sprite.
bool IsSpace(const RichTextElement& element)
{
    return element.kind == Kind::Glyph && (element.codePoint == U' ' || element.codePoint == U'\t');
}

// Per element: its size in pixels and its advance (kerning with the glyph before it included).
struct Measure
{
    float size = 0;
    float advance = 0;
};

// Width over height, which MeasureElements multiplies by the element's size: a 64 by 32 sprite
// gives 2, so at size 40 it advances 80. An index outside the list gives 0 and takes no room; a
// sprite without pixel height counts as square.
float SpriteAspect(const std::vector<Sprite>& sprites, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= sprites.size())
        return 0.0f;
    const Vector2 pixels = sprites[static_cast<size_t>(index)].PixelSize();
    return pixels.y > 0 ? pixels.x / pixels.y : 1.0f;
}

std::vector<Measure> MeasureElements(const RichText& rich, const Font& font,
                                     const std::vector<Sprite>& sprites, float baseSize)
{
    std::vector<Measure> measures(rich.elements.size());
    for (size_t i = 0; i < rich.elements.size(); ++i)
    {
        const RichTextElement& element = rich.elements[i];
        Measure& measure = measures[i];
        // An absolute size ignores baseSize, so best fit cannot shrink such elements.
        measure.size = element.absoluteSize ? *element.absoluteSize : baseSize * element.sizeScale;
        const float scale = measure.size / Font::kBakeSize;
        if (element.kind == Kind::Sprite)
            measure.advance = measure.size * SpriteAspect(sprites, element.spriteIndex);
        else if (element.kind == Kind::Glyph)
        {
            const FontGlyph* glyph = font.FindGlyph(element.codePoint);
            measure.advance = glyph ? glyph->advance * scale : 0.0f;
            // A pair is kerned only when both are glyphs of one size, since a single scale has to
            // suit both. The earlier measure is already filled in because the loop runs forwards.
            if (i > 0 && rich.elements[i - 1].kind == Kind::Glyph && measures[i - 1].size == measure.size)
                measure.advance += font.Kerning(rich.elements[i - 1].codePoint, element.codePoint) * scale;
        }
    }
    return measures;
}

using Range = std::pair<size_t, size_t>; // elements [first, second) of a line

// Greedy line breaking: at line breaks, and (wrapping) before the element that would pass maxWidth, at the
// last space of the line when there is one (the space is dropped), else inside the word.
std::vector<Range> BreakLines(const RichText& rich, const std::vector<Measure>& measures, bool wrap,
                              float maxWidth)
{
    std::vector<Range> lines;
    size_t begin = 0;
    float width = 0;
    size_t lastSpace = std::string::npos;
    for (size_t i = 0; i < rich.elements.size(); ++i)
    {
        const RichTextElement& element = rich.elements[i];
        if (element.kind == Kind::LineBreak)
        {
            lines.emplace_back(begin, i);
            begin = i + 1;
            width = 0;
            lastSpace = std::string::npos;
            continue;
        }
        // The test i > begin gives every wrapped line at least one element, so a glyph wider than
        // maxWidth stands alone instead of producing empty lines. Spaces never cause a wrap; they
        // may hang over the edge, and LineWidth leaves them out.
        if (wrap && i > begin && !IsSpace(element) && width + measures[i].advance > maxWidth + kFitTolerance)
        {
            // With "aa bbb", advances of 10 and maxWidth 50, the last b would reach 60. The line
            // becomes [0, 2), the space at 2 is dropped, and the next line begins at 3.
            const bool atSpace = lastSpace != std::string::npos;
            lines.emplace_back(begin, atSpace ? lastSpace : i);
            begin = atSpace ? lastSpace + 1 : i;
            width = 0;
            // The part of the word already passed moves to the new line, so its width is counted
            // again: 20 in the example above, before the last b is added.
            for (size_t j = begin; j < i; ++j)
                width += measures[j].advance;
            lastSpace = std::string::npos;
        }
        if (IsSpace(element))
            lastSpace = i;
        width += measures[i].advance;
    }
    // Added unconditionally, so an empty text has one empty line and a text ending in a line break
    // has an empty last line.
    lines.emplace_back(begin, rich.elements.size());
    return lines;
}

// A line's vertical metrics from its largest element, in canvas units.
struct LineMetrics
{
    float ascent = 0;
    float descent = 0;
    float height = 0;
};

LineMetrics MeasureLine(const Range& range, const std::vector<Measure>& measures, const Font& font,
                        float baseSize)
{
    // An empty line takes the base size so that it keeps its height. Any other line starts from 0,
    // which lets a line of only small text be lower than the base size.
    float size = range.first == range.second ? baseSize : 0.0f;
    for (size_t i = range.first; i < range.second; ++i)
        size = std::max(size, measures[i].size);
    const float scale = size / Font::kBakeSize;
    return {font.Ascent() * scale, font.Descent() * scale, font.LineHeight() * scale};
}

// Trailing spaces are left out so that they do not shift centred or right-aligned lines. They stay
// in the range, so Emit still covers them with strikes and link boxes.
float LineWidth(const RichText& rich, const Range& range, const std::vector<Measure>& measures)
{
    size_t end = range.second;
    while (end > range.first && IsSpace(rich.elements[end - 1]))
        --end;
    float width = 0;
    for (size_t i = range.first; i < end; ++i)
        width += measures[i].advance;
    return width;
}

float HorizontalStart(TextAnchor alignment, const Rect& local, float lineWidth)
{
    switch (alignment)
    {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
        // A line of 80 in a width of 200 starts 60 in. A line wider than the rectangle sticks out
        // equally on both sides.
        return local.x + (local.width - lineWidth) * 0.5f;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
        return local.x + local.width - lineWidth;
    default:
        return local.x;
    }
}

// Local y grows upwards, so this is the upper edge from which the lines descend. For height 100 at
// y 0 and a block of 40, middle alignment gives 70, and the block covers 70 down to 30.
float VerticalTop(TextAnchor alignment, const Rect& local, float blockHeight)
{
    switch (alignment)
    {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
        return local.y + (local.height + blockHeight) * 0.5f;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
        return local.y + blockHeight;
    default:
        return local.y + local.height;
    }
}

// Collects the quads and link boxes of one line.
class LineEmitter
{
public:
    // Keeps references only, so all four arguments must outlive the emitter. The link boxes of
    // `out` must already have one entry per link, because ExtendLink indexes them directly.
    LineEmitter(const RichText& rich, const Font& font, const std::vector<Sprite>& sprites, TextLayout& out)
        : m_Rich(rich), m_Font(font), m_Sprites(sprites), m_Out(out)
    {
    }

    void Emit(const Range& range, const std::vector<Measure>& measures, float penX,
              const TextLayout::Line& line, const LineMetrics& metrics)
    {
        float pen = penX;
        // Forgetting the last link makes one that continues from the line before open a new box
        // here.
        m_LastLink = -1;
        for (size_t i = range.first; i < range.second; ++i)
        {
            const RichTextElement& element = m_Rich.elements[i];
            const Measure& measure = measures[i];
            if (element.kind == Kind::Glyph)
                AddGlyph(element, measure, pen, line.baseline);
            else if (element.kind == Kind::Sprite)
                AddSprite(element, measure, pen, line.baseline);
            UpdateStrike(element, measure, pen, line.baseline);
            if (element.link >= 0)
                ExtendLink(element.link, pen, pen + measure.advance, line, metrics);
            pen += measure.advance;
        }
        // Closes a run that reaches the end of the line; otherwise it would carry on into the next
        // line.
        FinishStrike();
    }

private:
    void AddGlyph(const RichTextElement& element, const Measure& measure, float pen, float baseline)
    {
        const FontGlyph* glyph = m_Font.FindGlyph(element.codePoint);
        // A character missing from the font, or a glyph without area, leaves no quad; Emit moves
        // the pen by its advance all the same.
        if (!glyph || glyph->size.x <= 0 || glyph->size.y <= 0)
            return;
        const float scale = measure.size / Font::kBakeSize;
        // The glyph's offset leads to its top edge, so its height is subtracted to get the bottom:
        // offset 30 and height 35 at scale 1 put the bottom 5 below the baseline.
        const Rect rect = {pen + glyph->offset.x * scale,
                           baseline + (glyph->offset.y - glyph->size.y) * scale, glyph->size.x * scale,
                           glyph->size.y * scale};
        // The quad holds a bare pointer, so the atlas must stay alive for as long as the layout's
        // quads are used.
        m_Out.quads.push_back({TextQuad::Kind::Glyph, rect, glyph->uv, m_Font.Atlas().get(), element.color});
    }

    void AddSprite(const RichTextElement& element, const Measure& measure, float pen, float baseline)
    {
        if (element.spriteIndex < 0 || static_cast<size_t>(element.spriteIndex) >= m_Sprites.size())
            return;
        const Sprite& sprite = m_Sprites[static_cast<size_t>(element.spriteIndex)];
        // The sprite stands on the descent line of its own size, not on the baseline, and rises by
        // one full element size.
        const float bottom = baseline + m_Font.Descent() * measure.size / Font::kBakeSize;
        m_Out.quads.push_back({TextQuad::Kind::Sprite,
                               {pen, bottom, measure.advance, measure.size},
                               sprite.UvRect(),
                               sprite.texture.get(),
                               element.color});
    }

    // A strike-through run grows over consecutive struck elements of a line and becomes one quad.
    void UpdateStrike(const RichTextElement& element, const Measure& measure, float pen, float baseline)
    {
        if (!element.strikethrough)
            return FinishStrike();
        // The first struck element fixes the run's left edge and colour. Its y and height stay
        // provisional until FinishStrike knows the largest size in the run.
        if (!m_Strike)
            m_Strike =
                TextQuad{TextQuad::Kind::Strike, {pen, baseline, 0, 0}, {0, 0, 1, 1}, nullptr, element.color};
        m_StrikeSize = std::max(m_StrikeSize, measure.size);
        m_Strike->rect.width = pen + measure.advance - m_Strike->rect.x;
        m_StrikeBaseline = baseline;
    }

    void FinishStrike()
    {
        if (!m_Strike)
            return;
        // At size 40 the line is 2.4 thick, and its centre lies 10 above the baseline, so its
        // bottom is at 8.8. At size 10 the computed 0.6 is raised to 1.
        const float thickness = std::max(1.0f, m_StrikeSize * kStrikeThickness);
        m_Strike->rect.y = m_StrikeBaseline + m_StrikeSize * kStrikeHeight - thickness * 0.5f;
        m_Strike->rect.height = thickness;
        if (m_Strike->rect.width > 0)
            m_Out.quads.push_back(*m_Strike);
        m_Strike.reset();
        // Must return to 0, or the maximum of this run would thicken the next one.
        m_StrikeSize = 0;
    }

    void ExtendLink(int link, float left, float right, const TextLayout::Line& line,
                    const LineMetrics& metrics)
    {
        std::vector<Rect>& boxes = m_Out.linkBoxes[static_cast<size_t>(link)];
        const float bottom = line.baseline + metrics.descent;
        // Each opening tag gets its own index, so a link's elements are consecutive and one box
        // per line is enough. The box spans the line from its top to its descent, whatever the
        // size of the linked elements.
        if (m_LastLink != link || boxes.empty())
            boxes.push_back({left, bottom, right - left, line.top - bottom});
        else
            boxes.back().width = right - boxes.back().x;
        m_LastLink = link;
    }

    const RichText& m_Rich;
    const Font& m_Font;
    const std::vector<Sprite>& m_Sprites;
    TextLayout& m_Out;
    std::optional<TextQuad> m_Strike;
    float m_StrikeSize = 0;
    float m_StrikeBaseline = 0;
    int m_LastLink = -1;
};
} // namespace

void Text::SetBestFitSizes(float minSize, float maxSize)
{
    // Accepts the two sizes in either order: (40, 10) stores 10 and 40.
    m_BestFitMin = std::min(minSize, maxSize);
    m_BestFitMax = std::max(minSize, maxSize);
}

std::shared_ptr<Font> Text::ActiveFont() const
{
    return m_Font ? m_Font : Font::Default();
}

TextLayout Text::ComputeLayout(const Rect& local) const
{
    const std::shared_ptr<Font> font = ActiveFont();
    const RichText rich = RichText::Parse(m_Text, m_RichText);
    if (!font || !font->IsValid())
    {
        TextLayout empty;
        empty.fontSize = m_FontSize;
        // Keeps one entry, though empty, for each link, so that indices from GetLinkIds() remain
        // valid without a usable font.
        empty.linkBoxes.resize(rich.links.size());
        return empty;
    }
    if (!m_BestFit)
        return LayOutText(rich, *font, m_Sprites, local, m_FontSize, Options());

    // Only whole sizes are tried, rounded inwards: 10.5 to 20.7 searches 11 to 20.
    int low = static_cast<int>(std::ceil(m_BestFitMin));
    int high = static_cast<int>(std::floor(m_BestFitMax));
    int best = low;
    // A binary search, which relies on smaller sizes fitting whenever a larger one does. For 10 to
    // 40 it tries 25 first, then 33 if that fits, and needs at most five layouts.
    while (low <= high)
    {
        const int middle = low + (high - low) / 2;
        if (LayOutText(rich, *font, m_Sprites, local, static_cast<float>(middle), Options()).fits)
        {
            best = middle;
            low = middle + 1;
        }
        else
            high = middle - 1;
    }
    // Laid out again because the search remembers only the size, and the last one it tried need
    // not be the best.
    return LayOutText(rich, *font, m_Sprites, local, static_cast<float>(best), Options());
}

TextLayout LayOutText(const RichText& rich, const Font& font, const std::vector<Sprite>& sprites,
                      const Rect& local, float size, const TextLayoutOptions& options)
{
    TextLayout layout;
    layout.fontSize = size;
    layout.linkBoxes.resize(rich.links.size());
    const std::vector<Measure> measures = MeasureElements(rich, font, sprites, size);
    const std::vector<Range> ranges =
        BreakLines(rich, measures, options.overflow != TextOverflow::Overflow, local.width);

    std::vector<LineMetrics> metrics;
    float blockHeight = 0;
    for (const Range& range : ranges)
    {
        const LineMetrics line = MeasureLine(range, measures, font, size);
        const float step = line.height * options.lineSpacing;
        // Stops at the first line that does not fit, so only lines at the end are dropped. With
        // height 100 and steps of 40, two lines stay and the third, reaching 120, goes.
        if (options.overflow == TextOverflow::Truncate && blockHeight + step > local.height + kFitTolerance)
            break;
        metrics.push_back(line);
        blockHeight += step;
    }
    // A dropped line counts as not fitting; without the count check, truncated text would always
    // appear to fit and best fit would choose too large a size.
    layout.fits = blockHeight <= local.height + kFitTolerance && metrics.size() == ranges.size();

    LineEmitter emitter(rich, font, sprites, layout);
    // blockHeight covers only the kept lines, so truncated text is aligned by what is actually
    // shown.
    float top = VerticalTop(options.alignment, local, blockHeight);
    for (size_t i = 0; i < metrics.size(); ++i)
    {
        TextLayout::Line line;
        line.width = LineWidth(rich, ranges[i], measures);
        line.top = top;
        line.baseline = top - metrics[i].ascent;
        line.elementCount = ranges[i].second - ranges[i].first;
        layout.fits = layout.fits && line.width <= local.width + kFitTolerance;
        emitter.Emit(ranges[i], measures, HorizontalStart(options.alignment, local, line.width), line,
                     metrics[i]);
        layout.lines.push_back(line);
        // Line spacing changes the step to the next line, not the distance from a line's top to
        // its baseline.
        top -= metrics[i].height * options.lineSpacing;
    }
    return layout;
}

std::vector<std::string> Text::GetLinkIds() const
{
    return RichText::Parse(m_Text, m_RichText).links;
}

int Text::FindIntersectingLink(const Vector2& screenPoint) const
{
    RectTransform* rect = GetRectTransform();
    if (!rect)
        return -1;
    rect->RefreshAncestors();
    const Vector3 local = GetTransform().InverseTransformPoint({screenPoint.x, screenPoint.y, 0.0f});
    const TextLayout layout = ComputeLayout(rect->GetRect());
    // Where boxes overlap, as with tight line spacing, the link opened first wins.
    for (size_t link = 0; link < layout.linkBoxes.size(); ++link)
        for (const Rect& box : layout.linkBoxes[link])
            if (box.Contains({local.x, local.y}))
                return static_cast<int>(link);
    return -1;
}

void Text::AddGeometry(CanvasMesh& mesh, const Rect& local, const Color& color) const
{
    const TextLayout layout = ComputeLayout(local);
    for (const TextQuad& quad : layout.quads)
    {
        // A tag's colour replaces the graphic's red, green and blue, but the alphas multiply, so
        // fading the graphic also fades coloured text: 0.5 and 0.5 give 0.25.
        const Color tinted =
            quad.color ? Color(quad.color->r, quad.color->g, quad.color->b, quad.color->a * color.a) : color;
        const Rect& r = quad.rect;
        const Rect& uv = quad.uv;
        // Runs counter-clockwise from the lower left. Positions and texture coordinates must keep
        // the same order, or the image would be twisted.
        const CanvasVertex corners[4] = {
            ToVertex(r.Min(), uv.Min(), tinted),
            ToVertex({r.x + r.width, r.y}, {uv.x + uv.width, uv.y}, tinted),
            ToVertex(r.Max(), uv.Max(), tinted),
            ToVertex({r.x, r.y + r.height}, {uv.x, uv.y + uv.height}, tinted),
        };
        mesh.AddQuad(corners, quad.texture);
    }
}

} // namespace engine
