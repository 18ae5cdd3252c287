/*
 * Turns a player's top-down RGBA bytes into bottom-up texture pixels. A texture of the right size
 * is refilled in place, so others sharing it see the new frame too; otherwise the caller's pointer
 * moves to a new one.
 */
#include "engine/video/VideoTexture.h"

#include "engine/render/Texture.h"
#include "engine/video/VideoPlayer.h"

#include <cstddef>
#include <utility>

namespace engine
{

namespace
{

// Texture pixels (rows from the bottom) of an RGBA frame (rows from the top) of width × height × 4 bytes.
std::vector<Color32> FlippedRows(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    std::vector<Color32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row)
    {
        const std::size_t from = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 4;
        // Counts pixels, while the source offset counts bytes, hence no factor of 4. With height
        // 3, source row 0 lands in row 2 and row 1 stays in the middle.
        const std::size_t to = static_cast<std::size_t>(height - 1 - row) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x)
        {
            const std::size_t at = from + static_cast<std::size_t>(x) * 4;
            pixels[to + static_cast<std::size_t>(x)] =
                Color32(rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]);
        }
    }
    return pixels;
}

} // namespace

bool CopyVideoFrame(const VideoPlayer& player, std::shared_ptr<Texture>& texture, const std::string& name)
{
    const std::vector<std::uint8_t>& rgba = player.GetPixels();
    const int width = player.GetWidth();
    const int height = player.GetHeight();
    // An unprepared player has size 0 × 0 and no bytes, which would pass the size comparison, so
    // emptiness is tested as well.
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 || rgba.empty())
        return false;
    std::vector<Color32> pixels = FlippedRows(rgba, width, height);
    if (texture && texture->Width() == width && texture->Height() == height)
        texture->SetPixels(std::move(pixels));
    else
        texture = std::make_shared<Texture>(width, height, std::move(pixels), name);
    return true;
}

} // namespace engine
