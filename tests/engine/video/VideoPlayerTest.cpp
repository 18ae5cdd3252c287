/*
 * Drives a video player through prepare, play, loop, stop and failure by running fixed frames of
 * 0.02 s against a described clip of 0.1 s. A request to prepare is only fulfilled by the next
 * frame, so the tests run one frame before they expect pixels or playback. Asset source, decoder
 * factory and time scale are program-wide state, which is why the clip is installed after the
 * runtime is set up and removed before it is torn down.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{
class VideoPlayerTest : public testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        // 0.1 s: five frames of 0.02 s.
        AssetSource::InstallMemory(
            {{"videos/ad.mp4.json", R"({"kind": "video", "length": 0.1, "width": 4, "height": 8})"}});
    }
    void TearDown() override
    {
        AssetSource::InstallMemory({});
        RuntimeFixture::TearDown();
    }

    static VideoPlayer& MakePlayer(std::string url = "videos/ad.mp4")
    {
        auto* player = GameObject::Create("Video").AddComponent<VideoPlayer>();
        player->SetUrl(std::move(url));
        return *player;
    }
};

TEST_F(VideoPlayerTest, IsPreparedOneFrameAfterTheRequest)
{
    RunFrames(1);
    VideoPlayer& player = MakePlayer();
    player.Prepare();
    EXPECT_FALSE(player.IsPrepared());
    EXPECT_TRUE(player.GetPixels().empty());
    RunFrames(1);
    EXPECT_TRUE(player.IsPrepared());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.GetWidth(), 4);
    EXPECT_EQ(player.GetHeight(), 8);
    EXPECT_EQ(player.GetPixels().size(), 4u * 8u * 4u);
}

TEST_F(VideoPlayerTest, PlaysForItsDeclaredLengthThenStops)
{
    VideoPlayer& player = MakePlayer();
    // Play on an unprepared player is remembered: the next frame prepares it and starts playback,
    // without advancing the time yet.
    player.Play(); // prepares first
    EXPECT_FALSE(player.IsPlaying());
    RunFrames(1);
    EXPECT_TRUE(player.IsPlaying());
    int frames = 0;
    // The cap of 100 frames turns a player that never stops into a failed count instead of an
    // endless loop.
    while (player.IsPlaying() && frames < 100)
    {
        RunFrames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 5);
    EXPECT_DOUBLE_EQ(player.GetTime(), 0.1);
    EXPECT_TRUE(player.IsPrepared());
}

TEST_F(VideoPlayerTest, KeepsPlayingWhileGameTimeIsStopped)
{
    VideoPlayer& player = MakePlayer();
    player.Prepare();
    RunFrames(1);
    player.Play();
    Time::SetTimeScale(0);
    RunFrames(3);
    // Three frames of 0.02 s still add up to 0.06 s, so playback follows unscaled time.
    EXPECT_NEAR(player.GetTime(), 0.06, 1e-9);
}

TEST_F(VideoPlayerTest, EachNewFrameIsAnnounced)
{
    VideoPlayer& player = MakePlayer();
    player.Prepare();
    RunFrames(1);
    ASSERT_TRUE(player.IsPrepared());
    const std::uint64_t prepared = player.GetFrameVersion();
    RunFrames(1);
    EXPECT_EQ(player.GetFrameVersion(), prepared); // not playing: nothing new
    player.Play();
    RunFrames(2);
    // One new version for each played frame lets a reader of the pixels tell whether it has to
    // copy them again.
    EXPECT_EQ(player.GetFrameVersion(), prepared + 2);
}

TEST_F(VideoPlayerTest, LoopingGoesOnPastTheEnd)
{
    VideoPlayer& player = MakePlayer();
    player.SetLooping(true);
    player.Play();
    // The first frame prepares and the other twelve play 0.24 s, which is two whole rounds of 0.1
    // s and 0.04 s of the third.
    RunFrames(13);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_NEAR(player.GetTime(), 0.04, 1e-9);
}

TEST_F(VideoPlayerTest, StopAndDeactivationReleaseThePlayer)
{
    VideoPlayer& player = MakePlayer();
    player.Play();
    RunFrames(2);
    ASSERT_TRUE(player.IsPlaying());
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.IsPrepared());
    EXPECT_EQ(player.GetTime(), 0.0);

    player.Play();
    RunFrames(2);
    ASSERT_TRUE(player.IsPlaying());
    // Deactivating the object must do the same as Stop, and drop the pixels too.
    player.GetGameObject().SetActive(false);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.IsPrepared());
    EXPECT_TRUE(player.GetPixels().empty());
}

TEST_F(VideoPlayerTest, PlayingAgainAfterTheEndStartsFromTheBeginning)
{
    VideoPlayer& player = MakePlayer();
    player.Play();
    // One frame prepares, five play the clip and the rest pass with the player stopped at the end.
    RunFrames(10);
    ASSERT_FALSE(player.IsPlaying());
    player.Play();
    // The player stayed prepared after the end, so this Play takes effect at once, with no frame
    // in between.
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.GetTime(), 0.0);
}

TEST_F(VideoPlayerTest, AFileThatCannotBeOpenedLeavesThePlayerUnpreparedWithOneError)
{
    VideoPlayer& player = MakePlayer("videos/missing.mp4");
    LogCapture capture;
    player.Play();
    RunFrames(3);
    EXPECT_FALSE(player.IsPrepared());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.HasError());
    // Three frames ran but one error is logged, so a failed open is not tried again on each frame.
    EXPECT_EQ(capture.Count(LogLevel::Error, "videos/missing.mp4.json"), 1);
    player.SetUrl("videos/ad.mp4");
    player.Prepare();
    // The new request clears the error before a frame has opened the new file.
    EXPECT_FALSE(player.HasError());
    RunFrames(1);
    EXPECT_TRUE(player.IsPrepared());
}

class CountingDecoder final : public VideoDecoder
{
public:
    explicit CountingDecoder(int* renders) : m_Renders(renders) {}
    bool Open(std::string_view, VideoInfo& info) override
    {
        info = {2, 2, 1.0};
        return true;
    }
    void Render(double, std::span<std::uint8_t>) override { ++*m_Renders; }

private:
    // Belongs to the test, which has no other way to see into a decoder that the player creates
    // through the factory.
    int* m_Renders;
};

TEST_F(VideoPlayerTest, PlayersUseTheInstalledDecoder)
{
    int renders = 0;
    Video::SetDecoderFactory([&] { return std::make_unique<CountingDecoder>(&renders); });
    VideoPlayer& player = MakePlayer("videos/anything.mp4");
    player.Play();
    RunFrames(3);
    // The factory refers to the local counter, so it must be taken out before the test returns.
    Video::SetDecoderFactory({});
    EXPECT_EQ(player.GetLength(), 1.0);
    EXPECT_EQ(renders, 3); // the first frame at preparation, then one per frame played
}

} // namespace
} // namespace engine
