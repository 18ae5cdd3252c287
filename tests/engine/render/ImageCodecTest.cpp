#include "engine/render/ImageCodec.h"
#include "engine/core/AssetSource.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "tests/support/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine
{
namespace
{

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST(ImageCodec, PngRoundTripKeepsPixelsAndTheBottomUpRowOrder)
{
    // Row 0 (the bottom) red and green, row 1 (the top) blue and half-transparent white.
    const Image image{2, 2, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}}};
    const std::filesystem::path path = testing::UniqueTempPath("codec.png");
    ASSERT_TRUE(WritePng(path.string(), image));
    const std::string bytes = ReadBytes(path);
    std::filesystem::remove(path);
    std::optional<Image> decoded = DecodeImage(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 2);
    EXPECT_EQ(decoded->height, 2);
    EXPECT_EQ(decoded->pixels, image.pixels);

    // In the file the top row comes first: its first pixel is blue.
    AssetSource::InstallMemory({{"sprites/Tiny.png", bytes}, {"sprites/Broken.png", "not a png"}});
    auto texture = Texture::Load("sprites/Tiny.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetPixel(0, 1), Color32(0, 0, 255, 255));
    EXPECT_EQ(texture->GetPixel(1, 0), Color32(0, 255, 0, 255));

    LogCapture capture;
    EXPECT_EQ(Texture::Load("sprites/Broken.png"), nullptr);
    EXPECT_EQ(Texture::Load("sprites/Missing.png"), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error, "sprites/Broken.png"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "sprites/Missing.png"), 1);
    AssetSource::InstallMemory({});
}

TEST(ImageCodec, AnUnwritablePathFails)
{
    const Image image{1, 1, {{1, 2, 3, 4}}};
    EXPECT_FALSE(WritePng("/nonexistent-folder/frame.png", image));
    // A full disk: the file opens, the bytes are lost when it is closed.
    EXPECT_FALSE(WritePng("/dev/full", image));
}

} // namespace
} // namespace engine
