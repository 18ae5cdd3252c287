#include "engine/video/VideoDecoder.h"

#include "engine/core/AssetSource.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine
{
namespace
{
class NullVideoDecoderTest : public ::testing::Test
{
protected:
    void TearDown() override { AssetSource::InstallMemory({}); }

    static void Describe(const std::string& json)
    {
        AssetSource::InstallMemory({{"videos/ad.mp4.json", json}});
    }
};

TEST_F(NullVideoDecoderTest, ReadsTheDescriptionBesideTheVideo)
{
    Describe(
        R"({"kind": "video", "name": "ad", "length": 6.5, "width": 8, "height": 64, "color": [1, 0, 0.5]})");
    NullVideoDecoder decoder;
    VideoInfo info;
    ASSERT_TRUE(decoder.Open("videos/ad.mp4", info));
    EXPECT_EQ(info.width, 8);
    EXPECT_EQ(info.height, 64);
    EXPECT_DOUBLE_EQ(info.length, 6.5);

    // Half way: the picture's colour, with a white bar over the left half of the two bottom rows.
    std::vector<std::uint8_t> rgba(8 * 64 * 4);
    decoder.Render(3.25, rgba);
    auto pixel = [&](int x, int y)
    {
        // Rows run from the top with four bytes a pixel, so pixel (3, 63) starts at byte (63 * 8 +
        // 3) * 4 = 2028.
        const std::size_t at = (static_cast<std::size_t>(y) * 8 + static_cast<std::size_t>(x)) * 4;
        return std::vector<int>{rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
    };
    // A colour part of 0.5 gives 127.5 on the byte scale and is expected to round up to 128.
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 0, 128, 255}));
    // 3.25 of 6.5 seconds fills 4 of the 8 columns, so column 3 is the last white one and column 4
    // keeps the picture's colour.
    EXPECT_EQ(pixel(3, 63), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(pixel(3, 62), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(pixel(4, 63), (std::vector<int>{255, 0, 128, 255}));
    EXPECT_EQ(pixel(3, 61), (std::vector<int>{255, 0, 128, 255}));
}

TEST_F(NullVideoDecoderTest, SizeAndColourHaveDefaults)
{
    Describe(R"({"kind": "video", "length": 0})");
    NullVideoDecoder decoder;
    VideoInfo info;
    ASSERT_TRUE(decoder.Open("videos/ad.mp4", info));
    EXPECT_EQ(info.width, NullVideoDecoder::kDefaultWidth);
    EXPECT_EQ(info.height, NullVideoDecoder::kDefaultHeight);
    EXPECT_EQ(info.length, 0.0);
}

TEST_F(NullVideoDecoderTest, BadDescriptionsLogOneErrorNamingTheFileAndKey)
{
    struct Case
    {
        const char* json;
        const char* fragment;
    };
    // The last two cases fail as whole documents, so their message is held to the file's name
    // only.
    const Case cases[] = {
        {R"({"kind": "video"})", "/length"},
        {R"({"kind": "video", "length": -1})", "/length"},
        {R"({"kind": "video", "length": "6"})", "/length"},
        {R"({"kind": "video", "length": 1, "width": 0})", "/width"},
        {R"({"kind": "video", "length": 1, "height": 2.5})", "/height"},
        {R"({"kind": "video", "length": 1, "color": [1, 0]})", "/color"},
        {R"({"kind": "record", "length": 1})", "videos/ad.mp4.json"},
        {"not json", "videos/ad.mp4.json"},
    };
    for (const Case& c : cases)
    {
        Describe(c.json);
        // A fresh capture for each case keeps errors of earlier cases out of the counts.
        LogCapture capture;
        NullVideoDecoder decoder;
        VideoInfo info;
        EXPECT_FALSE(decoder.Open("videos/ad.mp4", info)) << c.json;
        EXPECT_EQ(capture.Count(LogLevel::Error), 1) << c.json;
        EXPECT_EQ(capture.Count(LogLevel::Error, c.fragment), 1) << c.json;
    }
    LogCapture capture;
    NullVideoDecoder decoder;
    VideoInfo info;
    EXPECT_FALSE(decoder.Open("videos/missing.mp4", info));
    EXPECT_EQ(capture.Count(LogLevel::Error, "videos/missing.mp4.json"), 1);
}

} // namespace
} // namespace engine
