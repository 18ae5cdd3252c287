/*
 * Checks how a player's current frame is copied into a texture: orientation, reuse of a fitting
 * texture, and refusal when there is no frame. A decoder installed through the factory paints
 * every pixel with a colour computed from its place, so a flipped, shifted or transposed copy
 * shows up as a wrong colour. The fixture installs that decoder before it creates the player, and
 * the tests that need a frame prepare the player first.
 */
#include "engine/video/VideoTexture.h"

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{

// Width and height differ so that a mix-up of the two cannot pass unnoticed.
constexpr int kWidth = 3;
constexpr int kHeight = 2;

// The frame's pixel at column x of row `row` counted from the top.
Color32 FramePixel(int x, int row)
{
    // Column 2 of row 1 gives (12, 101, 200, 255), and no two places of the small frame share a
    // colour.
    return Color32(static_cast<std::uint8_t>(10 * row + x), static_cast<std::uint8_t>(100 + row), 200, 255);
}

// Frames of kWidth × kHeight whose every pixel tells its place.
class PlaceDecoder final : public VideoDecoder
{
public:
    bool Open(std::string_view, VideoInfo& info) override
    {
        info = {kWidth, kHeight, 1.0};
        return true;
    }
    void Render(double, std::span<std::uint8_t> rgba) override
    {
        for (int row = 0; row < kHeight; ++row)
            for (int x = 0; x < kWidth; ++x)
            {
                const Color32 pixel = FramePixel(x, row);
                // Decoders write the top row first: column 2 of row 1 is pixel 5 and starts at
                // byte 20.
                const size_t at = static_cast<size_t>(row * kWidth + x) * 4;
                rgba[at] = pixel.r;
                rgba[at + 1] = pixel.g;
                rgba[at + 2] = pixel.b;
                rgba[at + 3] = pixel.a;
            }
    }
};

class VideoTextureTest : public testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        Video::SetDecoderFactory([] { return std::make_unique<PlaceDecoder>(); });
        m_Player = GameObject::Create("Video").AddComponent<VideoPlayer>();
        m_Player->SetUrl("videos/any.mp4");
    }
    void TearDown() override
    {
        Video::SetDecoderFactory({});
        RuntimeFixture::TearDown();
    }

    void Prepare()
    {
        m_Player->Prepare();
        // Preparation is completed by a frame, and that frame also renders the first picture.
        RunFrames(1);
        ASSERT_TRUE(m_Player->IsPrepared());
    }

    // Not owned: the component lives with its game object.
    VideoPlayer* m_Player = nullptr;
};

TEST_F(VideoTextureTest, TheFrameLandsWithItsTopRowAtTheTextureTop)
{
    Prepare();
    std::shared_ptr<Texture> texture;
    ASSERT_TRUE(CopyVideoFrame(*m_Player, texture, "Shown"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetName(), "Shown");
    ASSERT_EQ(texture->Width(), kWidth);
    ASSERT_EQ(texture->Height(), kHeight);
    // The texture counts y from the bottom while the frame counts rows from the top, so y 0 must
    // hold row 1 and y 1 must hold row 0.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            EXPECT_EQ(texture->GetPixel(x, y), FramePixel(x, kHeight - 1 - y)) << "x " << x << ", y " << y;
}

TEST_F(VideoTextureTest, ATextureOfTheFramesSizeIsReusedAnotherIsReplaced)
{
    Prepare();
    // The second pointer stays on the original texture, so the test can tell a refill in place
    // from a replacement.
    auto same = std::make_shared<Texture>(kWidth, kHeight, std::vector<Color32>(kWidth * kHeight), "Kept");
    std::shared_ptr<Texture> texture = same;
    const uint64_t version = same->Version();
    ASSERT_TRUE(CopyVideoFrame(*m_Player, texture, "New"));
    EXPECT_EQ(texture, same);
    // The version has to grow on a refill, since the pointer alone would not show that the pixels
    // changed.
    EXPECT_GT(same->Version(), version);
    EXPECT_EQ(same->GetPixel(0, kHeight - 1), FramePixel(0, 0));

    // A 1 × 1 texture cannot take the 3 × 2 frame, so the caller's pointer is set to a new texture
    // with the given name.
    texture = std::make_shared<Texture>(1, 1, std::vector<Color32>(1), "Small");
    ASSERT_TRUE(CopyVideoFrame(*m_Player, texture, "New"));
    EXPECT_EQ(texture->GetName(), "New");
    EXPECT_EQ(texture->Width(), kWidth);
}

TEST_F(VideoTextureTest, NothingIsCopiedBeforeThePlayerHasAFrame)
{
    auto previous = std::make_shared<Texture>(1, 1, std::vector<Color32>(1), "Previous");
    const uint64_t version = previous->Version();
    std::shared_ptr<Texture> texture = previous;
    // The player was never asked to prepare, so the call must return false and leave both the
    // pointer and the old pixels alone.
    EXPECT_FALSE(CopyVideoFrame(*m_Player, texture, "New"));
    EXPECT_EQ(texture, previous);
    EXPECT_EQ(previous->Version(), version);
}

} // namespace
} // namespace engine
