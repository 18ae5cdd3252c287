#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace engine
{

// Names one voice of the mixer; 0 names none. Ids are never reused within a process.
using VoiceId = std::uint64_t;

// How a voice starts.
struct VoiceDef
{
    std::shared_ptr<const AudioClip> clip; // may be null: nothing is played and Play returns 0
    float volume = 1.0f;                   // clamped to [0, 1]
    float pitch = 1.0f;                    // playback rate, clamped to [kMinPitch, kMaxPitch]
    bool loop = false;                     // start again at the beginning when the end is reached
};

// Our mixer: the sum of every playing voice, each resampled by its pitch (a rate of 2 plays an octave up and
// twice as fast), times its volume and the master volume, through a soft clipper that leaves quiet signals
// untouched and keeps loud sums inside [-1, 1]. Output is interleaved stereo float at kSampleRate.
//
// The device's audio thread calls Mix; the main thread starts, changes and stops voices. Every call takes the
// mixer's lock, so any thread may call any method.
class AudioMixer
{
public:
    static constexpr int kSampleRate = AudioClip::kSampleRate;
    static constexpr int kChannels = 2;
    static constexpr float kMinPitch = 0.5f;
    static constexpr float kMaxPitch = 3.0f;
    // Below this level the clipper passes the signal unchanged; above, it bends smoothly toward 1.
    static constexpr float kClipKnee = 0.75f;

    static float ClampVolume(float volume);
    static float ClampPitch(float pitch);
    // The clipper's curve: the identity up to kClipKnee, then a tanh shoulder that never passes 1.
    static float SoftClip(float sample);

    // Starts a voice at the beginning of its clip; 0 when the definition has no clip or an empty one.
    VoiceId Play(const VoiceDef& def);
    // Stopping a voice that has ended (or 0) does nothing.
    void Stop(VoiceId voice);
    void StopAll();
    // True from Play until the voice is stopped or its clip ends (a looping voice never ends by itself).
    bool IsPlaying(VoiceId voice) const;
    void SetVolume(VoiceId voice, float volume);
    void SetPitch(VoiceId voice, float pitch);
    void SetLoop(VoiceId voice, bool loop);
    // Playback position of the voice in seconds of its clip (0 for a voice that is not playing).
    double Position(VoiceId voice) const;
    std::size_t VoiceCount() const;

    // Multiplies every voice; clamped to [0, 1]. Default 1.
    void SetMasterVolume(float volume);
    float MasterVolume() const;

    // Fills `out` (interleaved stereo: out.size() / 2 frames) with the next frames of every voice and
    // advances them; voices that reach the end of their clip stop. Silence when nothing plays.
    void Mix(std::span<float> out);

private:
    struct Voice
    {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        double position = 0; // in clip frames, fractional between two samples
        float volume = 1;
        float pitch = 1;
        bool loop = false;
    };

    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    // Adds the voice into `out`; false once it has ended.
    bool MixVoice(Voice& voice, std::span<float> out) const;

    mutable std::mutex m_Mutex;
    std::vector<Voice> m_Voices;
    VoiceId m_NextId = 1;
    float m_MasterVolume = 1;
};

} // namespace engine
