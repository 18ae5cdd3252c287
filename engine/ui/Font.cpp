/*
 * Bakes a TrueType file into one atlas texture and a table of glyph boxes, and keeps the file in
 * memory for kerning queries. Load reads the bytes and hands them to Bake, which fills the font's
 * members only once stb has accepted the data. Default caches a single shared font and reloads it
 * when the path in force changes.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"
#include "engine/core/TestReset.h"
#include "engine/render/Texture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include <stb/stb_truetype.h>

namespace engine
{

namespace
{
constexpr const char* kSystemFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kFirstCodePoint = 32;
// 224 code points, 32 to 255 inclusive.
constexpr int kCodePointCount = 256 - kFirstCodePoint;
constexpr int kAtlasSize = 1024;

struct DefaultFontState
{
    std::string path; // the setting; empty = none
    std::shared_ptr<Font> font;
};

DefaultFontState& DefaultState()
{
    static DefaultFontState state;
    return state;
}

std::optional<std::string> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The baked coverage as white texels, rows flipped so that row 0 is the bottom.
std::vector<Color32> ToTexels(const std::vector<unsigned char>& coverage)
{
    // Coverage row 0 lands in texel row 1023. The v coordinates computed in Bake rely on this same
    // flip, so the two must change together.
    std::vector<Color32> texels(coverage.size());
    for (int y = 0; y < kAtlasSize; ++y)
        for (int x = 0; x < kAtlasSize; ++x)
            texels[static_cast<size_t>((kAtlasSize - 1 - y) * kAtlasSize + x)] =
                Color32(255, 255, 255, coverage[static_cast<size_t>(y * kAtlasSize + x)]);
    return texels;
}
} // namespace

// stb's info points into the bytes rather than copying them, so they must stay in place and
// unchanged for as long as kerning is asked for.
struct Font::FontData
{
    std::string bytes;
    stbtt_fontinfo info = {};
    float scale = 1.0f; // font units to bake pixels
};

// The result is never null: on failure the caller gets a font with its path set but no atlas or
// glyphs.
std::shared_ptr<Font> Font::Load(const std::string& path)
{
    auto font = std::make_shared<Font>();
    font->m_Path = path;
    std::optional<std::string> bytes = ReadFile(path);
    if (!bytes)
    {
        Log::Error("Font::Load: cannot read the font file '{}'; text in it draws nothing", path);
        return font;
    }
    if (!font->Bake(std::move(*bytes)))
        Log::Error("Font::Load: '{}' is not a TrueType font stb can read; text in it draws nothing", path);
    return font;
}

bool Font::Bake(std::string bytes)
{
    auto data = std::make_shared<FontData>();
    // Moved into its final place before stb takes any pointer to it.
    data->bytes = std::move(bytes);
    const auto* raw = reinterpret_cast<const unsigned char*>(data->bytes.data());
    const int offset = stbtt_GetFontOffsetForIndex(raw, 0);
    if (offset < 0 || !stbtt_InitFont(&data->info, raw, offset))
        return false;
    data->scale = stbtt_ScaleForPixelHeight(&data->info, kBakeSize);

    std::vector<unsigned char> coverage(static_cast<size_t>(kAtlasSize * kAtlasSize));
    std::vector<stbtt_bakedchar> baked(kCodePointCount);
    if (stbtt_BakeFontBitmap(raw, offset, kBakeSize, coverage.data(), kAtlasSize, kAtlasSize, kFirstCodePoint,
                             kCodePointCount, baked.data()) == 0)
        return false;

    const float texel = 1.0f / kAtlasSize;
    for (int i = 0; i < kCodePointCount; ++i)
    {
        const stbtt_bakedchar& c = baked[static_cast<size_t>(i)];
        // Index 0 is the font's missing-glyph box; skipping it makes FindGlyph return nullptr for
        // that code point.
        if (stbtt_FindGlyphIndex(&data->info, kFirstCodePoint + i) == 0)
            continue;
        FontGlyph glyph;
        glyph.advance = c.xadvance;
        // stb measures y downwards, so the sign is turned: a yoff of -35 puts the box's top 35
        // pixels above the baseline.
        glyph.offset = {c.xoff, -c.yoff};
        glyph.size = {static_cast<float>(c.x1 - c.x0), static_cast<float>(c.y1 - c.y0)};
        // The v origin is the box's lower edge after the flip: a box with y0 224 and y1 256 gets v
        // 0.75 and height 0.03125.
        glyph.uv = {c.x0 * texel, 1.0f - c.y1 * texel, glyph.size.x * texel, glyph.size.y * texel};
        m_Glyphs.emplace(static_cast<char32_t>(kFirstCodePoint + i), glyph);
    }

    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&data->info, &ascent, &descent, &lineGap);
    m_Ascent = ascent * data->scale;
    m_Descent = descent * data->scale;
    // Descent is negative, so subtracting it adds its depth. Ascent 1900, descent -500 and gap 100
    // at scale 0.02 give 38, -10 and a line height of 50.
    m_LineHeight = (ascent - descent + lineGap) * data->scale;
    m_Atlas = std::make_shared<Texture>(kAtlasSize, kAtlasSize, ToTexels(coverage), "FontAtlas");
    m_Data = std::move(data);
    return true;
}

std::shared_ptr<Font> Font::Default()
{
    DefaultFontState& state = DefaultState();
    const std::string path = DefaultPath();
    // The path is compared on each call, so a new setting takes effect at the next Default().
    // Holders of the previous font keep it alive through their own pointers.
    if (!state.font || state.font->GetPath() != path)
        state.font = Load(path);
    return state.font;
}

void Font::SetDefaultPath(std::string path)
{
    DefaultState().path = std::move(path);
}

std::string Font::DefaultPath()
{
    if (!DefaultState().path.empty())
        return DefaultState().path;
    const char* environment = std::getenv("CHISELRUN_FONT");
    // A variable that is set but empty counts as unset.
    if (environment && *environment)
        return environment;
    return kSystemFontPath;
}

void Font::ResetForTests()
{
    DefaultState() = {};
}
ENGINE_REGISTER_TEST_RESET(Engine, Font, &Font::ResetForTests);

const FontGlyph* Font::FindGlyph(char32_t codePoint) const
{
    auto found = m_Glyphs.find(codePoint);
    return found != m_Glyphs.end() ? &found->second : nullptr;
}

float Font::Kerning(char32_t left, char32_t right) const
{
    if (!m_Data)
        return 0.0f;
    // stb answers in font units; the scale turns them into bake pixels.
    return stbtt_GetCodepointKernAdvance(&m_Data->info, static_cast<int>(left), static_cast<int>(right)) *
           m_Data->scale;
}

} // namespace engine
