#pragma once

#include "engine/math/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// One element of parsed rich text with the style in force where it stands.
struct RichTextElement
{
    enum class Kind
    {
        Glyph,     // a character of the font
        Sprite,    // an inline sprite of the text's sprite list
        LineBreak, // "\n" or <br>
    };
    Kind kind = Kind::Glyph;
    char32_t codePoint = 0;            // Glyph: the character
    int spriteIndex = -1;              // Sprite: the index into the sprite list
    float sizeScale = 1.0f;            // times the text's font size (<size=N%>)
    std::optional<float> absoluteSize; // <size=N>: pixels, in place of the scaled font size
    bool strikethrough = false;        // inside <s>...</s>
    std::optional<Color> color;        // <color=#RRGGBB> or #RRGGBBAA; none = the graphic's colour
    int link = -1;                     // index into RichText::links; -1 = outside any link
};

// Text with its tags resolved. Tags: <size=N%> and <size=N> (until </size> or the next <size>), <s>...</s>,
// <sprite=N>, <br>, <color=#RRGGBB[AA]>...</color>, <link="id">...</link> (quotes optional). A tag it does
// not know, or a known one with a bad value, is kept as plain characters. Text is UTF-8; a bad byte shows as
// U+FFFD.
struct RichText
{
    std::vector<RichTextElement> elements;
    std::vector<std::string> links; // ids in the order their links open

    // `richText` false: every character is plain (line breaks still break).
    static RichText Parse(std::string_view text, bool richText = true);
};

} // namespace engine
