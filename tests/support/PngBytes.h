#pragma once

#include "engine/core/WholeFile.h"
#include "engine/render/ImageCodec.h"
#include "tests/support/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace engine::testing
{

// The bytes of a PNG file of `width` x `height` pixels of one colour, written through the engine's encoder.
inline std::string PngBytes(int width, int height, Color32 colour = Color32(255, 255, 255, 255))
{
    const Image image{width, height, std::vector<Color32>(static_cast<size_t>(width * height), colour)};
    const std::filesystem::path path = UniqueTempPath("image.png");
    EXPECT_TRUE(WritePng(path.string(), image));
    std::string bytes = ReadWholeFile(path.string()).value_or("");
    std::filesystem::remove(path);
    return bytes;
}

} // namespace engine::testing
