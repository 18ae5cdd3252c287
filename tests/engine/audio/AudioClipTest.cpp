/*
 * Checks the three ways a clip comes into being: decoding WAV or Ogg bytes into float frames at
 * 44100 Hz, wrapping samples that are already float, and loading by path through the asset source
 * and a cache. The decode tests build most of their input in memory, so the expected samples
 * follow from the definition they pass in. The load tests share two pieces of global state, the
 * clip cache and the installed asset source, which their fixture resets before and after each
 * test. The last test decodes real sound files from the source tree.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/AssetSource.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/OggBytes.h"
#include "tests/engine/audio/WavBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace engine
{
namespace
{
using testing::ConstantWav;
using testing::WavBytes;
using testing::WavDef;

// The encoded bytes are gone once this returns, so the clip has to hold its own samples rather
// than point into them.
std::shared_ptr<const AudioClip> DecodeWav(const WavDef& def)
{
    const std::vector<std::uint8_t> bytes = WavBytes(def);
    return AudioClip::Decode("test.wav", bytes);
}

TEST(AudioClipDecode, Mono16BitAt44100KeepsEverySampleAsFloat)
{
    WavDef def;
    // 16-bit samples are divided by 32768: 16384 gives 0.5 and -32768 gives exactly -1, while the
    // largest positive value stays just short of 1.
    def.samples = {0, 16384, -16384, 32767, -32768};
    auto clip = DecodeWav(def);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), 1);
    ASSERT_EQ(clip->FrameCount(), 5);
    const float expected[] = {0.0f, 0.5f, -0.5f, 32767.0f / 32768.0f, -1.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(clip->Sample(i, 0), expected[i], 1e-4f) << "frame " << i;
    EXPECT_NEAR(clip->Length(), 5.0 / 44100.0, 1e-9);
}

TEST(AudioClipDecode, OtherRatesAndDepthsAreConvertedTo44100Float)
{
    // 8-bit unsigned stereo at 22050 Hz: 0.1 s, left at +0.5, right at -0.5.
    WavDef def;
    def.channels = 2;
    def.sampleRate = 22050;
    def.bitsPerSample = 8;
    for (int i = 0; i < 2205; ++i)
    {
        // Silence in unsigned 8-bit data is 128, so 192 becomes (192 - 128) / 128 = 0.5 and 64
        // becomes -0.5.
        def.samples.push_back(192);
        def.samples.push_back(64);
    }
    auto clip = DecodeWav(def);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), 2);
    // 0.1 s is 4410 frames after conversion; the tolerance lets the resampler add or drop up to
    // about 88 of them.
    EXPECT_NEAR(clip->Length(), 0.1, 0.002);
    // The middle frame lies far from both ends, where a resampling filter can mix in the silence
    // outside the clip.
    const std::int64_t middle = clip->FrameCount() / 2;
    EXPECT_NEAR(clip->Sample(middle, 0), 0.5f, 0.02f);
    EXPECT_NEAR(clip->Sample(middle, 1), -0.5f, 0.02f);
}

TEST(AudioClipDecode, MoreThanTwoChannelsAreMixedDownToStereo)
{
    WavDef def;
    def.channels = 4;
    // The rate is already 44100, so only the channel count changes and the 441 frames must all
    // come through.
    for (int i = 0; i < 441; ++i)
        def.samples.insert(def.samples.end(), {8000, 8000, 8000, 8000});
    auto clip = DecodeWav(def);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->FrameCount(), 441);
}

TEST(AudioClipDecode, OggVorbisIsDecodedAndConverted)
{
#ifdef CHISELRUN_HAVE_VORBISENC
    // 0.25 s of stereo at 22050 Hz: a 441 Hz sine at 0.5 on the left, silence on the right.
    const std::vector<std::uint8_t> bytes = testing::OggBytes(
        2, 22050, 5512,
        [](int frame, int channel)
        {
            return channel == 0
                       ? 0.5f * std::sin(2.0f * 3.14159265f * 441.0f * static_cast<float>(frame) / 22050.0f)
                       : 0.0f;
        });
    auto clip = AudioClip::Decode("tone.ogg", bytes);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_NEAR(clip->Length(), 0.25, 0.01);
    double left = 0;
    double right = 0;
    // Only the middle half is measured, away from the edges of the encoded sound. At 44100 Hz a
    // 441 Hz sine repeats every 100 frames, so the roughly 5512 frames used hold about 55 periods
    // and the RMS hardly depends on where the range begins.
    const std::int64_t from = clip->FrameCount() / 4;
    const std::int64_t to = 3 * clip->FrameCount() / 4;
    for (std::int64_t frame = from; frame < to; ++frame)
    {
        left += clip->Sample(frame, 0) * clip->Sample(frame, 0);
        right += clip->Sample(frame, 1) * clip->Sample(frame, 1);
    }
    const auto count = static_cast<double>(to - from);
    EXPECT_NEAR(std::sqrt(left / count), 0.5 / std::sqrt(2.0), 0.03); // a sine's RMS
    EXPECT_LT(std::sqrt(right / count), 0.01);
#else
    GTEST_SKIP() << "no Ogg Vorbis encoder to make a test clip";
#endif
}

TEST(AudioClipDecode, DamagedOrUnknownBytesGiveNoClipAndOneError)
{
    // String literals with their embedded NUL bytes kept: a damaged RIFF header and an Ogg page that is not
    // Vorbis.
    using namespace std::string_literals;
    // Without the s suffix the string would be built from a plain char pointer and stop at the
    // first NUL, which would cut the RIFF case to five bytes.
    const std::vector<std::string> cases = {""s, "just some text"s, "RIFF\x10\0\0\0WAVEjunk"s,
                                            "OggS\0\x02 not vorbis"s};
    for (const std::string& text : cases)
    {
        // A new capture for each case keeps the expected count at one instead of adding up over
        // the loop.
        LogCapture capture;
        const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
        EXPECT_EQ(AudioClip::Decode("sounds/bad.wav", {data, text.size()}), nullptr) << text;
        EXPECT_EQ(capture.Count(LogLevel::Error, "sounds/bad.wav"), 1) << text;
    }
}

TEST(AudioClipDecode, ErrorGoesToTheCallerWhenAsked)
{
    LogCapture capture;
    std::string error;
    const std::uint8_t junk[] = {'n', 'o', 'p', 'e'};
    // When an error string is passed, the failure text goes there and the log stays empty, so a
    // caller that reports failures itself does not cause a second report.
    EXPECT_EQ(AudioClip::Decode("x.wav", junk, &error), nullptr);
    EXPECT_NE(error.find("x.wav"), std::string::npos);
    EXPECT_TRUE(capture.Messages().empty());
}

TEST(AudioClipFromSamples, RefusesAnythingButOneOrTwoWholeChannels)
{
    // Three samples would make one whole frame here, so it is the channel count that is refused.
    // In the next call the count is fine, but three samples are one and a half stereo frames.
    EXPECT_THROW(AudioClip::FromSamples("c", 3, {0, 0, 0}), std::logic_error);
    EXPECT_THROW(AudioClip::FromSamples("c", 2, {0, 0, 0}), std::logic_error);
    auto clip = AudioClip::FromSamples("c", 2, {0.1f, 0.2f});
    EXPECT_EQ(clip->FrameCount(), 1);
    EXPECT_EQ(clip->Sample(1, 0), 0.0f); // past the end reads as silence
}

class AudioClipLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cache outlives a single test. A clip left in it under the same path would be
        // returned without the source installed below ever being read.
        AudioClip::ClearCache();
        AssetSource::InstallMemory({{"sounds/COIN.wav", testing::WavText(ConstantWav(100, 1000))},
                                    {"sounds/broken.wav", "RIFF...."}});
    }
    void TearDown() override
    {
        AudioClip::ClearCache();
        AssetSource::InstallMemory({});
    }
};

TEST_F(AudioClipLoad, ReadsThroughTheAssetSourceOnceAndSharesTheClip)
{
    auto first = AudioClip::Load("sounds/COIN.wav");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "sounds/COIN.wav");
    EXPECT_EQ(first->FrameCount(), 100);
    AssetSource::InstallMemory({}); // a second read would now fail
    // Comparing pointers, not samples, shows that both calls return the same clip object.
    EXPECT_EQ(AudioClip::Load("sounds/COIN.wav"), first);
}

TEST_F(AudioClipLoad, MissingOrBrokenFilesLogOneErrorNamingThePath)
{
    // The first path is absent from the memory source, the second is present but does not decode;
    // both must end in a null clip and a single error.
    for (const char* path : {"sounds/none.wav", "sounds/broken.wav"})
    {
        LogCapture capture;
        EXPECT_EQ(AudioClip::Load(path), nullptr);
        EXPECT_EQ(capture.Count(LogLevel::Error, path), 1) << path;
    }
}

// The committed clips of the game's sound list (tools/soundgen): one per constant, mono, at the mixer's rate,
// short, and quiet: each peaks at 0.3, so three at full volume still sum below full scale.
TEST(GameSounds, EveryClipOfTheSoundListDecodesMonoAndQuiet)
{
    const char* names[] = {"FIREWORKS",         "WALL_DESTRUCTION",
                           "SAW_DESTRUCTION",   "CHISEL_DESTRUCTION",
                           "VICTORY",           "LOOTBOX",
                           "LOOTBOX_JACKPOT",   "COIN",
                           "WOOD_IMPACT_LIGHT", "WOOD_IMPACT_MEDIUM",
                           "WOOD_IMPACT_HEAVY", "SPIRAL_MERGE"};
    for (const char* name : names)
    {
        const std::string path = std::string(CHISELRUN_SOURCE_DIR) + "/assets/sounds/" + name + ".wav";
        std::ifstream file(path, std::ios::binary);
        ASSERT_TRUE(file) << path;
        // The empty braces make a default stream iterator, which marks the end of the file.
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        // The name passed here has no extension, so the format has to be recognised from the
        // bytes.
        auto clip = AudioClip::Decode(name, bytes);
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_EQ(clip->Channels(), 1) << name;
        EXPECT_GT(clip->Length(), 0.05) << name;
        EXPECT_LT(clip->Length(), 2.0) << name;
        float peak = 0;
        for (float sample : clip->Samples())
            peak = std::max(peak, std::fabs(sample));
        EXPECT_NEAR(peak, 0.3f, 0.01f) << name;
    }
}

} // namespace
} // namespace engine
