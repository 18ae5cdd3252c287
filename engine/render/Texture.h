#pragma once

#include "engine/math/Color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// An RGBA8 image that materials sample, rows from the bottom up (row 0 is v = 0). Textures repeat outside
// [0, 1] and are filtered linearly. Shared through std::shared_ptr; Serial() and Version() serve back-end
// caches as for meshes.
class Texture
{
public:
    Texture(int width, int height, std::vector<Color32> pixels, std::string name = "Texture");

    // A 1 x 1 texture of one colour.
    static std::shared_ptr<Texture> Solid(const Color32& color, std::string name = "Solid");
    // Decodes a PNG (or another format stb_image reads) from the asset folder; nullptr, logged, when the
    // file is missing or cannot be decoded.
    static std::shared_ptr<Texture> Load(std::string_view path);
    // Decodes image bytes already in memory; nullptr, logged with `name`, when they are not an image.
    static std::shared_ptr<Texture> Decode(std::string_view bytes, std::string name);

    const std::string& GetName() const { return m_Name; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    const std::vector<Color32>& Pixels() const { return m_Pixels; }
    // Replaces the pixels; the size must match (width x height values).
    void SetPixels(std::vector<Color32> pixels);
    Color32 GetPixel(int x, int y) const;

    uint64_t Serial() const { return m_Serial; }
    uint64_t Version() const { return m_Version; }

private:
    std::string m_Name;
    int m_Width = 0;
    int m_Height = 0;
    std::vector<Color32> m_Pixels;
    uint64_t m_Serial = 0;
    uint64_t m_Version = 1;
};

} // namespace engine
