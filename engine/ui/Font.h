#pragma once

#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine
{

class Texture;

// One baked glyph, in pixels of the font's bake size (scale by size / BakeSize() to draw at another size).
struct FontGlyph
{
    float advance = 0;   // pen movement to the next glyph
    Vector2 offset = {}; // from the pen on the baseline to the glyph box's upper-left corner, y up
    Vector2 size = {};   // the glyph box; zero for blanks
    Rect uv = {};        // the box in the atlas, texture coordinates (v up)
};

// A TrueType font baked once into an atlas texture (white, coverage in alpha) for code points 32 to 255.
// Created with Load or Default and shared; an invalid font (the file was missing or unreadable) has no
// glyphs, so text in it measures as empty. Main thread only.
class Font
{
public:
    static constexpr float kBakeSize = 48.0f; // pixels from the highest ascender to the lowest descender

    // Reads and bakes the font at a path; one logged error and an invalid font when it cannot.
    static std::shared_ptr<Font> Load(const std::string& path);
    // The font at DefaultPath(), loaded on first use and kept (also when invalid, so the error is logged
    // once per path).
    static std::shared_ptr<Font> Default();
    // The setting when one is set, else the environment variable CHISELRUN_FONT, else the system's DejaVu
    // Sans Bold. An empty path removes the setting.
    static void SetDefaultPath(std::string path);
    static std::string DefaultPath();
    // Forgets the setting and the cached default font.
    static void ResetForTests();

    bool IsValid() const { return m_Atlas != nullptr; }
    const std::string& GetPath() const { return m_Path; }
    // The glyph of a code point; nullptr when the font lacks it (or is invalid).
    const FontGlyph* FindGlyph(char32_t codePoint) const;
    // The kerning adjustment between two code points, in bake pixels (usually 0 or negative).
    float Kerning(char32_t left, char32_t right) const;
    // Above the baseline (positive), below it (negative) and from one baseline to the next, in bake pixels.
    float Ascent() const { return m_Ascent; }
    float Descent() const { return m_Descent; }
    float LineHeight() const { return m_LineHeight; }
    // The atlas; null for an invalid font. Lives as long as the font.
    const std::shared_ptr<Texture>& Atlas() const { return m_Atlas; }

private:
    struct FontData;
    bool Bake(std::string bytes);

    std::string m_Path;
    std::shared_ptr<FontData> m_Data; // the font file and stb's view of it, for kerning
    std::unordered_map<char32_t, FontGlyph> m_Glyphs;
    std::shared_ptr<Texture> m_Atlas;
    float m_Ascent = 0;
    float m_Descent = 0;
    float m_LineHeight = 0;
};

} // namespace engine
