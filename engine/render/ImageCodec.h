#pragma once

#include "engine/math/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// RGBA8 pixels, rows from the bottom up (the GL order).
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;
};

// Decodes PNG, JPEG or another format stb_image reads; nullopt when the bytes are not an image.
std::optional<Image> DecodeImage(std::string_view bytes);
// Writes the image as a PNG file at `path` (rows turned to the file's top-down order); false when the file
// cannot be written.
bool WritePng(const std::string& path, const Image& image);

} // namespace engine
