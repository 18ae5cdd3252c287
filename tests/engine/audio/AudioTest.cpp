/*
 * Checks the global audio service: which back end it keeps, when it falls back to the null one,
 * and who pulls the shared mixer. Install takes ownership of a back end, opens it on the mixer and
 * drops earlier voices; after that either the running game frames (null) or a device thread (SDL)
 * draw the sound. The mixer outlives the back end, so voices can still be started after Shutdown,
 * but they no longer advance.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace engine
{
namespace
{
std::shared_ptr<const AudioClip> Constant(int frames, float value = 0.25f)
{
    return AudioClip::FromSamples("constant", 1, std::vector<float>(static_cast<std::size_t>(frames), value));
}

// Plays the part of a device that cannot be opened. Its name is the text the warning has to
// contain.
class RefusingBackend final : public AudioBackend
{
public:
    std::string_view Name() const override { return "refusing"; }
    bool Open(AudioMixer&) override { return false; }
    void Close() override {}
};

class AudioTest : public testing::RuntimeFixture
{
protected:
    void TearDown() override
    {
        Audio::Shutdown();
        RuntimeFixture::TearDown();
    }
};

TEST_F(AudioTest, TheNullBackEndMixesAsManyFramesAsTheGameFramesLasted)
{
    ASSERT_TRUE(Audio::Install(std::make_unique<NullAudioBackend>()));
    auto* device = Audio::BackendAs<NullAudioBackend>();
    ASSERT_NE(device, nullptr);
    RunFrames(3, 0.02);
    EXPECT_EQ(device->FramesMixed(), 3 * 882);
    // Frame lengths that are not whole sample counts carry their remainder over.
    RunFrames(3, 1.0 / 60.0);
    // 44100 / 60 is 735 samples a frame, 2205 for three. 1/60 has no exact double value, so
    // cutting each frame down to whole samples could lose one.
    EXPECT_EQ(device->FramesMixed(), 3 * 882 + 2205);
    EXPECT_EQ(device->Peak(), 0.0f);
}

TEST_F(AudioTest, ABackEndThatCannotOpenIsReplacedByTheNullOne)
{
    LogCapture capture;
    // The false result means the requested back end was not used, not that audio is off: the
    // 882-frame voice below ends after one game frame because the null back end mixes it.
    EXPECT_FALSE(Audio::Install(std::make_unique<RefusingBackend>()));
    EXPECT_NE(Audio::BackendAs<NullAudioBackend>(), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Warning, "refusing"), 1);
    const VoiceId voice = Audio::Mixer().Play({.clip = Constant(882)});
    RunFrames(1);
    EXPECT_FALSE(Audio::Mixer().IsPlaying(voice));
}

TEST_F(AudioTest, InstallingAgainStopsEverythingAndShutdownDetachesFromTheFrame)
{
    Audio::Install(std::make_unique<NullAudioBackend>());
    Audio::Mixer().Play({.clip = Constant(100000)});
    Audio::Install(std::make_unique<NullAudioBackend>());
    EXPECT_EQ(Audio::Mixer().VoiceCount(), 0u);
    Audio::Shutdown();
    EXPECT_EQ(Audio::Backend(), nullptr);
    // Ten frames would be over within the first game frame if anything still mixed them.
    const VoiceId voice = Audio::Mixer().Play({.clip = Constant(10)});
    RunFrames(2);
    EXPECT_TRUE(Audio::Mixer().IsPlaying(voice)); // nothing pulls the mixer any more
}

// The SDL device through its dummy driver, which plays nowhere but pulls sound in real time as a device does.
TEST_F(AudioTest, TheSdlBackEndPullsFromTheMixerOnItsOwnThread)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL picks its driver when audio is initialised, so the variable has to be set before this
    // call.
    ASSERT_TRUE(Audio::Install(std::make_unique<SdlAudioBackend>()));
    auto* device = Audio::BackendAs<SdlAudioBackend>();
    ASSERT_NE(device, nullptr);
    EXPECT_NE(device->Device(), 0u);
    // At double speed the clip lasts about 1103 output frames, or 25 ms. No game frames run here;
    // the device thread moves the voice on, so the test polls, with a deadline in case nothing
    // pulls.
    const VoiceId voice = Audio::Mixer().Play({.clip = Constant(2205), .pitch = 2.0f});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Audio::Mixer().IsPlaying(voice) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(Audio::Mixer().IsPlaying(voice));
    Audio::Shutdown();
    EXPECT_EQ(Audio::Backend(), nullptr);
}

} // namespace
} // namespace engine
