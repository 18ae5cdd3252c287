#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace engine
{

// Plays clips through the process's mixer (engine::Audio). Sound is not placed in space: every source is
// heard at its volume wherever its object is.
//
// Its voices stop when the component is disabled, its object deactivated or destroyed (scene unloads and
// quit included), so a sound never outlives the object that made it.
class AudioSource : public Component
{
    ENGINE_TYPE(AudioSource, Component)
public:
    // The clip Play plays; may be null (Play then does nothing). Setting it does not change what is playing.
    const std::shared_ptr<const AudioClip>& GetClip() const { return m_Clip; }
    void SetClip(std::shared_ptr<const AudioClip> clip) { m_Clip = std::move(clip); }

    // Volume in [0, 1]; values outside are clamped. Applies at once to every voice of the source.
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    // Playback rate in [AudioMixer::kMinPitch, kMaxPitch] (0.5 to 3); values outside are clamped. A pitch of
    // 2 plays an octave up in half the time. Applies at once to every voice of the source.
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    // Whether Play's voice starts again at the end. One-shots never loop.
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    // Play the clip when the component is enabled on an active object (data sets this; default false).
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }

    // Plays the clip from the start, replacing what an earlier Play started (one-shots go on). Nothing when
    // there is no clip or the component is not active and enabled.
    void Play();
    // Plays `clip` once on a voice of its own, at the source's volume times `volumeScale` (the product
    // clamped to [0, 1]), alongside anything else the source plays. Same conditions as Play.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    // Stops every voice of the source, one-shots included.
    void Stop();
    // True while any voice of the source sounds (Play's or a one-shot).
    bool IsPlaying() const;
    // Seconds into the clip of Play's voice; 0 when it is not playing.
    double GetTime() const;

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<AudioSource>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy(DestroyReason reason) override;

private:
    struct OneShot
    {
        VoiceId voice = 0;
        float volumeScale = 1;
    };

    void ForgetEndedOneShots();
    bool CanPlay(const char* operation) const;

    // Registered fields (data and clones).
    std::shared_ptr<const AudioClip> m_Clip;
    float m_Volume = 1;
    float m_Pitch = 1;
    bool m_Loop = false;
    bool m_PlayOnAwake = false;

    VoiceId m_Voice = 0; // Play's voice, 0 when none
    std::vector<OneShot> m_OneShots;
};

} // namespace engine
