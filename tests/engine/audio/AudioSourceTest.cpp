/*
 * Checks the audio source component from the game's side: its settings, the mixer voices it
 * starts, and how these end with the component, its object or a parent. The fixture installs the
 * null back end, which pulls the shared mixer as game frames run, so RunFrames moves game and
 * sound together and the timing is exact. Results are read from the source, the mixer's voice
 * count or the device's last mix. A second fixture adds an in-memory asset source for reading
 * fields from data, where a clip is named by its path.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/AssetSource.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/engine/audio/WavBytes.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{
// One game frame of the fixture: 0.02 s, 882 output frames.
constexpr int kFrameSamples = 882;

std::shared_ptr<const AudioClip> Constant(int frames, float value = 0.25f)
{
    return AudioClip::FromSamples("constant", 1, std::vector<float>(static_cast<std::size_t>(frames), value));
}

class AudioSourceTest : public testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        // Installing a back end also drops any voices left in the shared mixer, so the voice
        // counts below start from zero.
        Audio::Install(std::make_unique<NullAudioBackend>());
    }
    void TearDown() override
    {
        // Audio goes first, so that it detaches from the frame while the runtime is still up.
        Audio::Shutdown();
        RuntimeFixture::TearDown();
    }

    // The dereference relies on SetUp having installed a null back end; with another kind in place
    // there would be no such device to return.
    static NullAudioBackend& Device() { return *Audio::BackendAs<NullAudioBackend>(); }

    // A source on a new active object, with a clip of `frames` frames.
    static AudioSource& MakeSource(int frames = 5 * kFrameSamples, std::string name = "SoundPlayer")
    {
        GameObject& object = GameObject::Create(std::move(name));
        AudioSource& source = *object.AddComponent<AudioSource>();
        source.SetClip(Constant(frames));
        return source;
    }

    // Frames run until the source is silent (at most `limit`).
    static int FramesUntilSilent(const AudioSource& source, int limit = 1000)
    {
        int frames = 0;
        // The test comes before the frame, so a source that is already silent gives 0 and the
        // frame in which the sound ends is counted.
        while (source.IsPlaying() && frames < limit)
        {
            RunFrames(1);
            ++frames;
        }
        return frames;
    }
};

TEST_F(AudioSourceTest, PlayEndsAfterTheClipsLengthInGameFrames)
{
    AudioSource& source = MakeSource(5 * kFrameSamples);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(FramesUntilSilent(source), 5);
    EXPECT_EQ(Audio::Mixer().VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PitchChangesHowLongTheSoundLasts)
{
    struct Case
    {
        float pitch;
        int frames;
    };
    // The clip has 4410 frames. At pitch 2 it lasts 2205 output frames, or 2.5 game frames, which
    // counts as 3; at pitch 3 it lasts 1470, or about 1.7, which counts as 2. Pitch 8 is clamped
    // to 3 and gives the same 2.
    for (const Case c : {Case{2.0f, 3}, Case{3.0f, 2}, Case{0.5f, 10}, Case{8.0f, 2}})
    {
        AudioSource& source = MakeSource(5 * kFrameSamples);
        source.SetPitch(c.pitch);
        source.Play();
        EXPECT_EQ(FramesUntilSilent(source), c.frames) << "pitch " << c.pitch;
    }
}

TEST_F(AudioSourceTest, SoundGoesOnWhileGameTimeIsStopped)
{
    AudioSource& source = MakeSource(5 * kFrameSamples);
    // Scaled time stands still from here on, yet the sound must last its usual five frames: the
    // back end goes by the unscaled frame length.
    Time::SetTimeScale(0);
    source.Play();
    EXPECT_EQ(FramesUntilSilent(source), 5);
}

TEST_F(AudioSourceTest, VoicesStopWhenTheSourceOrItsObjectGoes)
{
    struct Case
    {
        const char* what;
        void (*end)(AudioSource&);
    };
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // in Case.
    const Case cases[] = {
        {"destroyed object", [](AudioSource& s) { Runtime::Destroy(&s.GetGameObject()); }},
        {"destroyed component", [](AudioSource& s) { Runtime::Destroy(&s); }},
        {"deactivated object", [](AudioSource& s) { s.GetGameObject().SetActive(false); }},
        {"disabled component", [](AudioSource& s) { s.SetEnabled(false); }},
        {"destroyed parent",
         [](AudioSource& s) { Runtime::Destroy(&s.GetTransform().GetParent()->GetGameObject()); }},
    };
    for (const Case& c : cases)
    {
        GameObject& parent = GameObject::Create("Parent");
        // A handle is used because one case destroys the parent: Get then returns null, where a
        // raw pointer would dangle.
        const Handle<GameObject> parentHandle(&parent);
        AudioSource& source = MakeSource(100 * kFrameSamples);
        source.GetTransform().SetParent(&parent.GetTransform());
        // The main voice loops and the one-shot lasts 100 game frames, so neither can end by
        // itself within the single frame run below. A count of 0 can then only come from the
        // case's action.
        source.SetLoop(true);
        source.Play();
        source.PlayOneShot(Constant(100 * kFrameSamples));
        EXPECT_EQ(Audio::Mixer().VoiceCount(), 2u) << c.what;
        c.end(source);
        // Destruction can wait until a frame runs, so the voices are counted after one.
        RunFrames(1);
        EXPECT_EQ(Audio::Mixer().VoiceCount(), 0u) << c.what;
        if (GameObject* left = parentHandle.Get()) // the parent case has destroyed it already
            Runtime::Destroy(left);
        // Lets the parent's destruction finish, so that no object is carried over into the next
        // case.
        RunFrames(1);
    }
}

TEST_F(AudioSourceTest, DestroyAfterFiveSecondsCutsALongSound)
{
    AudioSource& source = MakeSource(10 * AudioClip::kSampleRate);
    source.Play();
    // 5 s are 250 frames of 0.02 s. After 249 frames the sound must still be there, after 251 it
    // must be gone; the gap leaves room for rounding in the summed time. The clip itself lasts 10
    // s and would otherwise play on.
    Runtime::Destroy(&source.GetGameObject(), 5.0);
    RunFrames(249);
    EXPECT_EQ(Audio::Mixer().VoiceCount(), 1u);
    RunFrames(2);
    EXPECT_EQ(Audio::Mixer().VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, AnInactiveSourcePlaysNothingAndWarns)
{
    AudioSource& source = MakeSource();
    source.SetEnabled(false);
    // The capture starts after the source is disabled, so the two warnings counted are one from
    // Play and one from PlayOneShot, each naming the object.
    LogCapture capture;
    source.Play();
    source.PlayOneShot(Constant(10));
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(capture.Count(LogLevel::Warning, "SoundPlayer"), 2);
}

TEST_F(AudioSourceTest, PlayRestartsItsVoiceWhileOneShotsGoOnUntilStop)
{
    AudioSource& source = MakeSource(5 * kFrameSamples);
    source.Play();
    RunFrames(2);
    EXPECT_NEAR(source.GetTime(), 2 * 0.02, 1e-9);
    source.PlayOneShot(Constant(100));
    source.PlayOneShot(Constant(100));
    // Play replaces the source's main voice instead of adding one, which gives 1 + 2 = 3 voices
    // and not 4. No frame runs in between, so the short one-shots are still alive and the new
    // position is exactly 0.
    source.Play();
    EXPECT_EQ(source.GetTime(), 0.0);
    EXPECT_EQ(Audio::Mixer().VoiceCount(), 3u);
    // Stop ends the one-shots along with the main voice.
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Audio::Mixer().VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, AOneShotAloneKeepsTheSourcePlayingUntilItEnds)
{
    AudioSource& source = MakeSource();
    // The source's own five-frame clip is not started, so the time until silence is that of the
    // one-shot alone.
    source.PlayOneShot(Constant(2 * kFrameSamples));
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(FramesUntilSilent(source), 2);
}

TEST_F(AudioSourceTest, VolumeIsClampedAndReachesPlayingVoices)
{
    AudioSource& source = MakeSource(100 * kFrameSamples);
    source.SetClip(Constant(100 * kFrameSamples, 0.5f));
    source.SetVolume(5.0f); // the merge sound asks for 5
    EXPECT_EQ(source.GetVolume(), 1.0f);
    source.Play();
    // A one-shot's volume is multiplied by the source's: 0.1 * 0.5 * 1 = 0.05. The sum of 0.55 is
    // low enough to pass the soft clip unchanged.
    source.PlayOneShot(Constant(100 * kFrameSamples, 0.1f), 0.5f);
    RunFrames(1);
    EXPECT_NEAR(Device().LastMix()[0], 0.5f + 0.05f, 1e-6f);
    // The change reaches both running voices and the one-shot keeps its own factor: 0.5 * 0.5 =
    // 0.25 and 0.1 * 0.5 * 0.5 = 0.025.
    source.SetVolume(0.5f);
    RunFrames(1);
    EXPECT_NEAR(Device().LastMix()[0], 0.25f + 0.025f, 1e-6f);
    source.SetVolume(-3.0f);
    EXPECT_EQ(source.GetVolume(), 0.0f);
    RunFrames(1);
    EXPECT_EQ(Device().LastMix()[0], 0.0f);
}

TEST_F(AudioSourceTest, ManyLoudSoundsAtOnceMixWithoutLeavingTheRange)
{
    // Twelve voices at 0.8 add up to 9.6 at first, so only the soft clip keeps the peak within 1.
    // The pitches run from 1.0 to 2.1; the slowest voice lasts 20 frames, so all have ended after
    // 30.
    for (int i = 0; i < 12; ++i)
    {
        AudioSource& source = MakeSource(20 * kFrameSamples);
        source.SetClip(Constant(20 * kFrameSamples, 0.8f));
        source.SetPitch(1.0f + 0.1f * static_cast<float>(i));
        source.SetVolume(5.0f);
        source.Play();
    }
    RunFrames(30);
    EXPECT_GT(Device().Peak(), 0.9f);
    EXPECT_LE(Device().Peak(), 1.0f);
    EXPECT_EQ(Audio::Mixer().VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheObjectIsActivated)
{
    GameObject& object = GameObject::Create("Music");
    // While the object is inactive the new component is not awakened, which leaves time to set the
    // clip and the flag. On an active object it would wake before either was set.
    object.SetActive(false);
    auto* source = object.AddComponent<AudioSource>();
    source->SetClip(Constant(100));
    source->SetPlayOnAwake(true);
    EXPECT_FALSE(source->IsPlaying());
    object.SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
}

class AudioSourceFields : public AudioSourceTest
{
protected:
    void SetUp() override
    {
        AudioSourceTest::SetUp();
        // Emptied before the test so that the first load of the path reads the memory source
        // installed next.
        AudioClip::ClearCache();
        AssetSource::InstallMemory({{"sounds/COIN.wav", testing::WavText(testing::ConstantWav(441, 1000))}});
    }
    void TearDown() override
    {
        AssetSource::InstallMemory({});
        AudioClip::ClearCache();
        AudioSourceTest::TearDown();
    }

    static bool ReadField(AudioSource& source, std::string_view name, const nlohmann::json& value,
                          FieldReadContext& ctx)
    {
        // Finds the field by name in the type's field table. EXPECT_NE records an unknown name but
        // does not leave the function, so the return checks the pointer again before calling
        // through it.
        const FieldInfo* field = AudioSource::StaticType().FindField(name);
        EXPECT_NE(field, nullptr) << name;
        return field && field->read(&source, value, ctx);
    }
};

TEST_F(AudioSourceFields, DataNamesTheClipByAssetPath)
{
    AudioSource& source = MakeSource();
    FieldReadContext ctx;
    ASSERT_TRUE(ReadField(source, "clip", "sounds/COIN.wav", ctx)) << ctx.error;
    // Equal pointers show that the field reader and Load share one cached clip.
    EXPECT_EQ(source.GetClip(), AudioClip::Load("sounds/COIN.wav"));
    // A null in the data is valid and clears the clip, unlike a missing file or a value of the
    // wrong type.
    ASSERT_TRUE(ReadField(source, "clip", nullptr, ctx));
    EXPECT_EQ(source.GetClip(), nullptr);
}

TEST_F(AudioSourceFields, AMissingClipIsAFieldErrorNamingThePath)
{
    AudioSource& source = MakeSource();
    FieldReadContext ctx;
    LogCapture capture;
    EXPECT_FALSE(ReadField(source, "clip", "sounds/NONE.wav", ctx));
    EXPECT_NE(ctx.error.find("sounds/NONE.wav"), std::string::npos);
    EXPECT_FALSE(ReadField(source, "clip", 3, ctx));
    EXPECT_TRUE(capture.Messages().empty()); // the loader reports, with its file and key
}

TEST_F(AudioSourceFields, ClonesShareTheClipAndCopyTheSettings)
{
    AudioSource& source = MakeSource();
    FieldReadContext ctx;
    ASSERT_TRUE(ReadField(source, "clip", "sounds/COIN.wav", ctx));
    source.SetPitch(2.0f);
    source.SetVolume(0.3f);
    source.SetLoop(true);
    // The copy refers to the same clip object, so cloning decodes nothing again. Play-on-awake is
    // not set, so the copy stays silent.
    AudioSource& copy = Runtime::Instantiate(source);
    EXPECT_EQ(copy.GetClip(), source.GetClip());
    EXPECT_EQ(copy.GetPitch(), 2.0f);
    EXPECT_EQ(copy.GetVolume(), 0.3f);
    EXPECT_TRUE(copy.GetLoop());
    EXPECT_FALSE(copy.IsPlaying());
}

} // namespace
} // namespace engine
