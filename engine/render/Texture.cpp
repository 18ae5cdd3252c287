/*
 * Creates images from raw pixels, a single colour, or encoded bytes, and tracks their identity for
 * caches. Load reads the asset and hands its bytes to Decode, which ends in the constructor like
 * Solid does. The constructor gives out the serial, and SetPixels raises the version.
 */
#include "engine/render/Texture.h"

#include "engine/base/Assert.h"
#include "engine/core/AssetSource.h"
#include "engine/core/Log.h"
#include "engine/render/ImageCodec.h"

#include <atomic>

namespace engine
{

namespace
{
// Atomic, so textures made on different threads still get distinct serials.
std::atomic<uint64_t> s_NextTextureSerial{1};
} // namespace

Texture::Texture(int width, int height, std::vector<Color32> pixels, std::string name)
    : m_Name(std::move(name)), m_Width(width), m_Height(height), m_Pixels(std::move(pixels)),
      m_Serial(s_NextTextureSerial++)
{
    // Checks m_Pixels, since the parameter has been moved from by now. Widening to size_t before
    // multiplying avoids int overflow.
    ENGINE_ASSERT(width > 0 && height > 0 && m_Pixels.size() == static_cast<size_t>(width) * height,
                  "Texture: pixel count must be width x height");
}

std::shared_ptr<Texture> Texture::Solid(const Color32& color, std::string name)
{
    return std::make_shared<Texture>(1, 1, std::vector<Color32>{color}, std::move(name));
}

std::shared_ptr<Texture> Texture::Load(std::string_view path)
{
    std::optional<std::string> bytes = AssetSource::ReadText(path);
    if (!bytes)
    {
        Log::Error("Texture.Load \"{}\": no such file", path);
        return nullptr;
    }
    // Decode logs its own failure, with the path as the name.
    return Decode(*bytes, std::string(path));
}

std::shared_ptr<Texture> Texture::Decode(std::string_view bytes, std::string name)
{
    std::optional<Image> image = DecodeImage(bytes);
    if (!image)
    {
        Log::Error("Texture.Load \"{}\": not an image that can be decoded", name);
        return nullptr;
    }
    return std::make_shared<Texture>(image->width, image->height, std::move(image->pixels), std::move(name));
}

void Texture::SetPixels(std::vector<Color32> pixels)
{
    ENGINE_ASSERT(pixels.size() == m_Pixels.size(), "Texture.SetPixels: pixel count must be width x height");
    m_Pixels = std::move(pixels);
    // Tells a cache holding the same serial that its copy is stale.
    ++m_Version;
}

Color32 Texture::GetPixel(int x, int y) const
{
    ENGINE_ASSERT(x >= 0 && y >= 0 && x < m_Width && y < m_Height, "Texture.GetPixel: outside the image");
    // Rows follow one another from the bottom: in a texture 4 wide, (1, 2) is index 2 * 4 + 1 = 9.
    return m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)];
}

} // namespace engine
