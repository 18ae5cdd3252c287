/*
 * Turns tagged UTF-8 text into a flat list of elements, each holding its own copy of the style in
 * force where it stands. Parse walks the text and hands the body of a possible tag to the Parser,
 * which changes its running style or appends an element. A refused tag has changed nothing, so its
 * '<' is read as an ordinary character and the scan goes on just behind it.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <cstdint>

namespace engine
{

namespace
{
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at `at`, advancing it; a bad sequence gives U+FFFD and skips one byte.
char32_t DecodeUtf8(std::string_view text, size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    // The top bits of the lead byte give the length: 0xE2 is 1110 0010, so three bytes. A
    // continuation byte in lead position matches no pattern and gives 0.
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || at + static_cast<size_t>(length) > text.size())
    {
        ++at;
        return kReplacement;
    }
    // Keeps the payload bits of the lead: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    // E2 82 AC starts as 0x2 and ends as 0x20AC.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
    {
        const auto next = static_cast<unsigned char>(text[at + static_cast<size_t>(i)]);
        if ((next & 0xC0) != 0x80)
        {
            // Only the lead is skipped, because the byte that broke the sequence may itself start
            // a valid character.
            ++at;
            return kReplacement;
        }
        code = (code << 6) | (next & 0x3F);
    }
    at += static_cast<size_t>(length);
    return code;
}

std::optional<float> ParseNumber(std::string_view text)
{
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text, so "12px" and an empty value are refused.
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

std::optional<Color> ParseHexColor(std::string_view text)
{
    if (text.size() < 2 || text[0] != '#' || (text.size() != 7 && text.size() != 9))
        return std::nullopt;
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    // Six digits get an opaque alpha appended, so both forms share one channel layout: FF8000
    // becomes FF8000FF.
    if (text.size() == 7)
        value = (value << 8) | 0xFF;
    const auto channel = [value](int shift) { return static_cast<float>((value >> shift) & 0xFF) / 255.0f; };
    return Color(channel(24), channel(16), channel(8), channel(0));
}

std::string_view Unquote(std::string_view value)
{
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// The parser's state: the style in force and the output.
class Parser
{
public:
    explicit Parser(RichText& out) : m_Out(out) {}

    // Applies a tag's body (between < and >); false when it is not a tag we know.
    bool ApplyTag(std::string_view body)
    {
        const size_t equals = body.find('=');
        const std::string_view name = body.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? "" : body.substr(equals + 1);
        const bool hasValue = equals != std::string_view::npos;
        if (!hasValue)
            return ApplyPlainTag(name);
        if (name == "size")
            return ApplySize(value);
        if (name == "sprite")
            return ApplySprite(value);
        if (name == "color")
            return ApplyColor(value);
        if (name == "link")
            return ApplyLink(Unquote(value));
        return false;
    }

    void AddGlyph(char32_t code)
    {
        RichTextElement element = m_Style;
        element.codePoint = code;
        element.kind = code == U'\n' ? RichTextElement::Kind::LineBreak : RichTextElement::Kind::Glyph;
        m_Out.elements.push_back(element);
    }

private:
    bool ApplyPlainTag(std::string_view name)
    {
        if (name == "br")
            AddGlyph(U'\n');
        else if (name == "s")
            m_Style.strikethrough = true;
        else if (name == "/s")
            m_Style.strikethrough = false;
        else if (name == "/size")
        {
            // Sizes do not nest: closing the inner of two size tags returns to the default size,
            // not to the outer one.
            m_Style.sizeScale = 1.0f;
            m_Style.absoluteSize.reset();
        }
        else if (name == "/color")
        {
            // Colours do nest, so the enclosing one returns. A closing tag with nothing open is
            // still consumed.
            if (!m_Colors.empty())
                m_Colors.pop_back();
            m_Style.color = m_Colors.empty() ? std::nullopt : std::optional<Color>(m_Colors.back());
        }
        else if (name == "/link")
            m_Style.link = -1;
        else
            return false;
        return true;
    }

    bool ApplySize(std::string_view value)
    {
        const bool percent = !value.empty() && value.back() == '%';
        const std::optional<float> number = ParseNumber(percent ? value.substr(0, value.size() - 1) : value);
        if (!number)
            return false;
        // Each form resets the other, so one is in force at a time: "150%" gives scale 1.5 and no
        // absolute size, "30" gives scale 1 and 30 pixels.
        m_Style.sizeScale = percent ? *number / 100.0f : 1.0f;
        m_Style.absoluteSize = percent ? std::nullopt : number;
        return true;
    }

    bool ApplySprite(std::string_view value)
    {
        const std::optional<float> number = ParseNumber(value);
        // Refuses fractions: 2.5 truncates to 2, which no longer compares equal.
        if (!number || *number != static_cast<float>(static_cast<int>(*number)))
            return false;
        RichTextElement element = m_Style;
        element.kind = RichTextElement::Kind::Sprite;
        element.spriteIndex = static_cast<int>(*number);
        m_Out.elements.push_back(element);
        return true;
    }

    bool ApplyColor(std::string_view value)
    {
        const std::optional<Color> color = ParseHexColor(Unquote(value));
        if (!color)
            return false;
        m_Colors.push_back(*color);
        m_Style.color = color;
        return true;
    }

    bool ApplyLink(std::string_view id)
    {
        // Read before the append, so it is the index the new id is about to get. A repeated id
        // gets a new entry.
        m_Style.link = static_cast<int>(m_Out.links.size());
        m_Out.links.emplace_back(id);
        return true;
    }

    RichText& m_Out;
    RichTextElement m_Style;
    std::vector<Color> m_Colors;
};
} // namespace

RichText RichText::Parse(std::string_view text, bool richText)
{
    RichText result;
    Parser parser(result);
    size_t at = 0;
    while (at < text.size())
    {
        if (richText && text[at] == '<')
        {
            const size_t close = text.find('>', at + 1);
            // The body runs to the first '>'. In "a < b <s>c" the body " b <s" is refused, the
            // first '<' becomes a character, and the scan still reaches the real tag.
            if (close != std::string_view::npos && parser.ApplyTag(text.substr(at + 1, close - at - 1)))
            {
                at = close + 1;
                continue;
            }
        }
        parser.AddGlyph(DecodeUtf8(text, at));
    }
    return result;
}

} // namespace engine
