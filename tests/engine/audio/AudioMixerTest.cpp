/*
 * Checks the mixer's arithmetic without an audio device: each mixing test makes its own mixer,
 * starts voices with Play, pulls interleaved stereo frames with Mix and compares them with values
 * worked out by hand. Voices advance as frames are mixed, so a test sets the playback position by
 * how many frames it asks for. Constant clips isolate gain, summing and lifetime, while short
 * ramps show which source frame was read. Outside the clipping tests the expected levels stay
 * below 0.75, where the soft clip changes nothing.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine
{
namespace
{
// Interpolating between equal samples gives the same value, so the output level of such a clip
// does not depend on pitch or position.
std::shared_ptr<const AudioClip> Constant(int frames, float value)
{
    return AudioClip::FromSamples("constant", 1, std::vector<float>(static_cast<std::size_t>(frames), value));
}

// Mixes `frames` stereo output frames and returns them.
std::vector<float> MixFrames(AudioMixer& mixer, int frames)
{
    // The buffer's size tells Mix how many frames to produce. Left and right alternate, so frame i
    // has its left sample at index 2 * i.
    std::vector<float> out(static_cast<std::size_t>(frames) * AudioMixer::kChannels);
    mixer.Mix(out);
    return out;
}

// Output frames until the voice has ended, mixing one frame at a time (at most `limit`).
int FramesUntilEnd(AudioMixer& mixer, VoiceId voice, int limit = 100000)
{
    int frames = 0;
    // The limit keeps a voice that does not end, such as a looping one, from hanging the test; the
    // result is then the limit itself.
    while (mixer.IsPlaying(voice) && frames < limit)
    {
        MixFrames(mixer, 1);
        ++frames;
    }
    return frames;
}

TEST(AudioMixer, VolumeScalesAMonoVoiceIntoBothChannels)
{
    AudioMixer mixer;
    mixer.Play({.clip = Constant(10, 0.4f), .volume = 0.5f});
    const std::vector<float> out = MixFrames(mixer, 4);
    for (float sample : out)
        EXPECT_FLOAT_EQ(sample, 0.2f);
}

TEST(AudioMixer, StereoClipsKeepTheirChannelsApart)
{
    AudioMixer mixer;
    mixer.Play({.clip = AudioClip::FromSamples("stereo", 2, {0.25f, -0.25f, 0.25f, -0.25f})});
    const std::vector<float> out = MixFrames(mixer, 1);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], -0.25f);
}

TEST(AudioMixer, PitchIsPlaybackRateAndIsClampedToHalfToThree)
{
    struct Case
    {
        float pitch;
        int expectedFrames; // output frames a 600-frame clip lasts
    };
    // 10 is clamped to 3, so the clip lasts 600 / 3 = 200 frames; 0.1 and -2 are both clamped to
    // 0.5, giving 1200, so a negative pitch does not play backwards. NaN has its own case because
    // comparisons with it are false, and it falls back to normal speed.
    const Case cases[] = {{1.0f, 600},  {2.0f, 300},  {3.0f, 200},   {0.5f, 1200},
                          {10.0f, 200}, {0.1f, 1200}, {-2.0f, 1200}, {NAN, 600}};
    for (const Case& c : cases)
    {
        AudioMixer mixer;
        const VoiceId voice = mixer.Play({.clip = Constant(600, 0.1f), .pitch = c.pitch});
        EXPECT_EQ(FramesUntilEnd(mixer, voice), c.expectedFrames) << "pitch " << c.pitch;
    }
}

TEST(AudioMixer, SlowPlaybackInterpolatesBetweenSamples)
{
    AudioMixer mixer;
    // At half speed the read position goes 0, 0.5, 1, 1.5, 2, so every second output is a
    // midpoint: (0 + 0.4) / 2 = 0.2, then (0.4 + 0.2) / 2 = 0.3.
    mixer.Play({.clip = AudioClip::FromSamples("ramp", 1, {0.0f, 0.4f, 0.2f}), .pitch = 0.5f});
    const std::vector<float> out = MixFrames(mixer, 5);
    const float expected[] = {0.0f, 0.2f, 0.4f, 0.3f, 0.2f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(out[static_cast<std::size_t>(i) * 2], expected[i], 1e-6f) << "frame " << i;
}

TEST(AudioMixer, VolumeIsClampedToZeroToOne)
{
    struct Case
    {
        float volume;
        float expected;
    };
    // NaN counts as silence here, unlike a NaN pitch, which plays at the normal rate.
    for (const Case c : {Case{5.0f, 0.5f}, Case{-1.0f, 0.0f}, Case{NAN, 0.0f}, Case{0.5f, 0.25f}})
    {
        AudioMixer mixer;
        const VoiceId voice = mixer.Play({.clip = Constant(10, 0.5f), .volume = c.volume});
        EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[0], c.expected) << "volume " << c.volume;
        // A voice at volume 0 goes on playing unheard, so it can still be raised afterwards; 2 is
        // clamped to 1 and the clip's own 0.5 comes through.
        mixer.SetVolume(voice, 2.0f);
        EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[0], 0.5f) << "after SetVolume(2), from " << c.volume;
    }
}

TEST(AudioMixer, SoftClipPassesQuietSignalsAndBendsLoudOnesBelowOne)
{
    struct Case
    {
        float in;
        float out; // worked by hand: the identity up to 0.75, then 0.75 + 0.25 tanh((in - 0.75) / 0.25)
    };
    // For 0.875 the curve gives 0.75 + 0.25 tanh(0.5) = 0.8655293. Its slope at the knee is 1, so
    // 0.7501 comes out practically unchanged and there is no audible step.
    const Case cases[] = {
        {0.0f, 0.0f},         {0.3f, 0.3f},         {0.75f, 0.75f},       {0.7501f, 0.7501f},
        {0.875f, 0.8655293f}, {1.0f, 0.9403985f},   {1.25f, 0.9910069f},  {2.0f, 0.9999773f},
        {-0.5f, -0.5f},       {-1.0f, -0.9403985f}, {-2.0f, -0.9999773f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AudioMixer::SoftClip(c.in), c.out, 1e-6f) << "in " << c.in;

    // Above the knee the curve keeps rising, stays below 1 and mirrors for negative samples.
    float previous = 0.75f;
    // The input grows from 0.8 to about 69. For large inputs the float result rounds to exactly 1
    // and stops rising, so the checks below have to allow equality.
    float x = 0.8f;
    for (int step = 0; step < 12; ++step, x *= 1.5f)
    {
        const float y = AudioMixer::SoftClip(x);
        EXPECT_GE(y, previous) << x;
        EXPECT_LE(y, 1.0f) << x;
        EXPECT_EQ(AudioMixer::SoftClip(-x), -y) << x;
        previous = y;
    }
}

TEST(AudioMixer, TheSumIsClippedAfterTheVoicesAreAdded)
{
    // 0.5 + 0.5 = 1.0 leaves the mixer as 0.9403985; each voice alone (0.5) would pass unchanged.
    AudioMixer mixer;
    mixer.Play({.clip = Constant(10, 0.5f)});
    mixer.Play({.clip = Constant(10, 0.5f)});
    for (float sample : MixFrames(mixer, 2))
        EXPECT_NEAR(sample, 0.9403985f, 1e-6f);
}

TEST(AudioMixer, LoudSumsStayInsideOne)
{
    AudioMixer mixer;
    // Four voices add up to 3.6, so far up the curve that the result may round to 1 in float.
    for (int i = 0; i < 4; ++i)
        mixer.Play({.clip = Constant(10, 0.9f)});
    for (float sample : MixFrames(mixer, 4))
    {
        EXPECT_LE(sample, 1.0f);
        EXPECT_GT(sample, 0.9f);
    }
}

TEST(AudioMixer, MasterVolumeScalesTheSum)
{
    AudioMixer mixer;
    mixer.Play({.clip = Constant(10, 0.4f)});
    // The master volume also reaches a voice that has already started: 0.4 * 0.5 = 0.2. Like a
    // voice's volume, it is clamped to 1.
    mixer.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[0], 0.2f);
    mixer.SetMasterVolume(3.0f);
    EXPECT_FLOAT_EQ(mixer.MasterVolume(), 1.0f);
}

TEST(AudioMixer, LoopingVoicesWrapAndNeverEndByThemselves)
{
    AudioMixer mixer;
    const VoiceId voice =
        mixer.Play({.clip = AudioClip::FromSamples("ramp", 1, {0.1f, 0.2f, 0.3f}), .loop = true});
    const std::vector<float> out = MixFrames(mixer, 7);
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f};
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(i) * 2], expected[i]) << i;
    EXPECT_TRUE(mixer.IsPlaying(voice));
    // Seven frames into a three-frame loop leave the voice at frame 7 mod 3 = 1, given here in
    // seconds. With looping switched off, frames 1 and 2 are still to play, hence the two frames
    // counted below.
    EXPECT_NEAR(mixer.Position(voice), 1.0 / AudioMixer::kSampleRate, 1e-12);
    mixer.SetLoop(voice, false);
    EXPECT_EQ(FramesUntilEnd(mixer, voice), 2);
}

TEST(AudioMixer, StoppedAndEndedVoicesAreGoneAndIdsAreNotReused)
{
    AudioMixer mixer;
    const VoiceId a = mixer.Play({.clip = Constant(2, 0.1f)});
    const VoiceId b = mixer.Play({.clip = Constant(100, 0.1f)});
    EXPECT_EQ(mixer.VoiceCount(), 2u);
    // The two-frame voice must be gone as soon as its last frame is mixed, not one call later.
    MixFrames(mixer, 2);
    EXPECT_FALSE(mixer.IsPlaying(a));
    EXPECT_TRUE(mixer.IsPlaying(b));
    mixer.Stop(b);
    // Stopping a voice a second time, or stopping id 0, has no effect; 0 is the id that stands for
    // no voice.
    mixer.Stop(b);
    mixer.Stop(0);
    EXPECT_EQ(mixer.VoiceCount(), 0u);
    const VoiceId c = mixer.Play({.clip = Constant(2, 0.1f)});
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    // Play without a clip, or with an empty one, starts nothing and returns 0, so callers can pass
    // the result on to Stop.
    EXPECT_EQ(mixer.Play({}), 0u);
    EXPECT_EQ(mixer.Play({.clip = Constant(0, 0)}), 0u);
    mixer.StopAll();
    for (float sample : MixFrames(mixer, 3))
        EXPECT_EQ(sample, 0.0f);
}

} // namespace
} // namespace engine
