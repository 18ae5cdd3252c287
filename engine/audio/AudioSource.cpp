/*
 * Plays sounds for a scene object through the shared mixer, keeping only voice ids. One main voice
 * plays the source's clip, and any number of one-shots overlap it, each with its own volume scale.
 * Setters store the value and pass it on to voices already playing. Disabling or destroying the
 * source silences them all.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClipField.h"
#include "engine/core/Log.h"

namespace engine
{

ENGINE_REGISTER_TYPE(AudioSource, "engine.AudioSource")
{
    AudioSource::DescribeFields(type);
}

void AudioSource::DescribeFields(TypeBuilder<AudioSource>& type)
{
    // Reading this field relies on the codec in AudioClipField.h, so that include must stay.
    type.Field("clip", &AudioSource::m_Clip);
    type.Field("volume", &AudioSource::m_Volume);
    type.Field("pitch", &AudioSource::m_Pitch);
    type.Field("loop", &AudioSource::m_Loop);
    type.Field("playOnAwake", &AudioSource::m_PlayOnAwake);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = AudioMixer::ClampVolume(volume);
    AudioMixer& mixer = Audio::Mixer();
    mixer.SetVolume(m_Voice, m_Volume);
    // The scale is kept per shot so that the product can be worked out again: a shot scaled by 0.5
    // goes from 0.5 to 0.2 when the source's volume drops from 1 to 0.4.
    for (const OneShot& shot : m_OneShots)
        mixer.SetVolume(shot.voice, m_Volume * shot.volumeScale);
}

void AudioSource::SetPitch(float pitch)
{
    m_Pitch = AudioMixer::ClampPitch(pitch);
    AudioMixer& mixer = Audio::Mixer();
    mixer.SetPitch(m_Voice, m_Pitch);
    for (const OneShot& shot : m_OneShots)
        mixer.SetPitch(shot.voice, m_Pitch);
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    // Only the main voice loops; one-shots are started without the flag and end by themselves.
    Audio::Mixer().SetLoop(m_Voice, loop);
}

bool AudioSource::CanPlay(const char* operation) const
{
    if (IsActiveAndEnabled())
        return true;
    Log::Warning("AudioSource::{} on \"{}\": the source is disabled or its object inactive; nothing plays",
                 operation, GetName());
    return false;
}

void AudioSource::Play()
{
    if (!m_Clip || !CanPlay("Play"))
        return;
    AudioMixer& mixer = Audio::Mixer();
    // Restarts rather than overlaps: the previous main voice is cut, while one-shots carry on. A
    // call that returns early above leaves the current voice alone.
    mixer.Stop(m_Voice);
    // Values set in data are clamped here, where they first reach the mixer.
    m_Voice = mixer.Play({.clip = m_Clip, .volume = m_Volume, .pitch = m_Pitch, .loop = m_Loop});
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale)
{
    if (!clip || !CanPlay("PlayOneShot"))
        return;
    // Pruning before each new shot keeps the list from growing with finished ones.
    ForgetEndedOneShots();
    const VoiceId voice =
        Audio::Mixer().Play({.clip = std::move(clip), .volume = m_Volume * volumeScale, .pitch = m_Pitch});
    // An empty clip yields 0, which names no voice and is not worth tracking.
    if (voice != 0)
        m_OneShots.push_back({voice, volumeScale});
}

void AudioSource::Stop()
{
    AudioMixer& mixer = Audio::Mixer();
    mixer.Stop(m_Voice);
    m_Voice = 0;
    for (const OneShot& shot : m_OneShots)
        mixer.Stop(shot.voice);
    m_OneShots.clear();
}

bool AudioSource::IsPlaying() const
{
    const AudioMixer& mixer = Audio::Mixer();
    if (mixer.IsPlaying(m_Voice))
        return true;
    for (const OneShot& shot : m_OneShots)
        if (mixer.IsPlaying(shot.voice))
            return true;
    return false;
}

// Follows the main voice alone, so it gives 0 while only one-shots are sounding.
double AudioSource::GetTime() const
{
    return Audio::Mixer().Position(m_Voice);
}

void AudioSource::ForgetEndedOneShots()
{
    const AudioMixer& mixer = Audio::Mixer();
    std::erase_if(m_OneShots, [&](const OneShot& shot) { return !mixer.IsPlaying(shot.voice); });
}

void AudioSource::OnEnable()
{
    // Runs on every enable, so a source that is disabled and enabled again starts its clip from
    // the beginning.
    if (m_PlayOnAwake)
        Play();
}

void AudioSource::OnDisable()
{
    Stop();
}

void AudioSource::OnDestroy(DestroyReason)
{
    // Harmless after OnDisable has already stopped everything, since the id is then 0 and the list
    // empty.
    Stop();
}

} // namespace engine
