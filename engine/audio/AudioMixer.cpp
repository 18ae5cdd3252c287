/*
 * Mixes voices by adding each one into a cleared stereo buffer, then applies the master volume and
 * the soft clipper to the sum. Play appends a voice and hands out its id; the other calls look the
 * voice up by id and ignore ids no longer in the list. Mix advances the positions and removes
 * voices that have ended, so presence in the list is what playing means. The list and the master
 * volume are read and written under the one mutex.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine
{

float AudioMixer::ClampVolume(float volume)
{
    // NaN needs its own case because std::clamp would pass it through, and one NaN voice would
    // spoil the whole sum.
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::ClampPitch(float pitch)
{
    return std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch);
}

float AudioMixer::SoftClip(float sample)
{
    const float magnitude = std::fabs(sample);
    if (magnitude <= kClipKnee)
        return sample;
    const float room = 1.0f - kClipKnee;
    // The shoulder meets the straight part at the knee with the same slope, so there is no audible
    // corner. An input of 1 gives 0.75 + 0.25 * tanh(1), about 0.94.
    const float bent = kClipKnee + room * std::tanh((magnitude - kClipKnee) / room);
    return std::copysign(bent, sample);
}

VoiceId AudioMixer::Play(const VoiceDef& def)
{
    // An empty clip must not become a voice: looping it would take fmod by zero in MixVoice and
    // leave the position NaN.
    if (!def.clip || def.clip->FrameCount() == 0)
        return 0;
    std::lock_guard lock(m_Mutex);
    Voice voice;
    voice.id = m_NextId++;
    voice.clip = def.clip;
    voice.volume = ClampVolume(def.volume);
    voice.pitch = ClampPitch(def.pitch);
    voice.loop = def.loop;
    m_Voices.push_back(std::move(voice));
    return m_Voices.back().id;
}

void AudioMixer::Stop(VoiceId voice)
{
    std::lock_guard lock(m_Mutex);
    std::erase_if(m_Voices, [voice](const Voice& v) { return v.id == voice; });
}

void AudioMixer::StopAll()
{
    std::lock_guard lock(m_Mutex);
    m_Voices.clear();
}

bool AudioMixer::IsPlaying(VoiceId voice) const
{
    std::lock_guard lock(m_Mutex);
    return Find(voice) != nullptr;
}

void AudioMixer::SetVolume(VoiceId voice, float volume)
{
    std::lock_guard lock(m_Mutex);
    if (Voice* v = Find(voice))
        v->volume = ClampVolume(volume);
}

void AudioMixer::SetPitch(VoiceId voice, float pitch)
{
    std::lock_guard lock(m_Mutex);
    if (Voice* v = Find(voice))
        v->pitch = ClampPitch(pitch);
}

void AudioMixer::SetLoop(VoiceId voice, bool loop)
{
    std::lock_guard lock(m_Mutex);
    if (Voice* v = Find(voice))
        v->loop = loop;
}

double AudioMixer::Position(VoiceId voice) const
{
    std::lock_guard lock(m_Mutex);
    const Voice* v = Find(voice);
    return v ? v->position / kSampleRate : 0.0;
}

std::size_t AudioMixer::VoiceCount() const
{
    std::lock_guard lock(m_Mutex);
    return m_Voices.size();
}

void AudioMixer::SetMasterVolume(float volume)
{
    std::lock_guard lock(m_Mutex);
    m_MasterVolume = ClampVolume(volume);
}

float AudioMixer::MasterVolume() const
{
    std::lock_guard lock(m_Mutex);
    return m_MasterVolume;
}

void AudioMixer::Mix(std::span<float> out)
{
    std::fill(out.begin(), out.end(), 0.0f);
    std::lock_guard lock(m_Mutex);
    // The predicate does the mixing as well: it runs once for each voice, and those reporting
    // their end are erased in the same pass.
    std::erase_if(m_Voices, [&](Voice& voice) { return !MixVoice(voice, out); });
    for (float& sample : out)
        sample = SoftClip(sample * m_MasterVolume);
}

bool AudioMixer::MixVoice(Voice& voice, std::span<float> out) const
{
    const AudioClip& clip = *voice.clip;
    const auto length = static_cast<double>(clip.FrameCount());
    // Clips are decoded at the output rate, so the pitch alone is the step in clip frames per output frame.
    const double step = voice.pitch;
    const int lastChannel = clip.Channels() - 1;
    const std::size_t frames = out.size() / kChannels;
    for (std::size_t frame = 0; frame < frames; ++frame)
    {
        if (voice.position >= length)
        {
            if (!voice.loop)
                return false;
            // Keeps the overshoot instead of jumping to 0, so loops stay in time: with 100 frames,
            // position 100.5 becomes 0.5.
            voice.position = std::fmod(voice.position, length);
        }
        // Linear interpolation between the two clip frames around the position; past the last frame the
        // next one is the first (looping) or silence.
        const auto index = static_cast<std::int64_t>(voice.position);
        // At pitch 1.5 the positions run 0, 1.5, 3; at 1.5 the output lies halfway between clip
        // frames 1 and 2.
        const auto fraction = static_cast<float>(voice.position - static_cast<double>(index));
        const std::int64_t next = (voice.loop && index + 1 >= clip.FrameCount()) ? 0 : index + 1;
        for (int channel = 0; channel < kChannels; ++channel)
        {
            // A mono clip has last channel 0, so both outputs read the same sample.
            const int source = std::min(channel, lastChannel);
            const float a = clip.Sample(index, source);
            const float b = clip.Sample(next, source);
            out[frame * kChannels + static_cast<std::size_t>(channel)] +=
                (a + (b - a) * fraction) * voice.volume;
        }
        voice.position += step;
    }
    // Catches a clip that ends exactly with the buffer, so it counts as ended now rather than at
    // the next Mix. A looping voice may be left past the end and is wrapped on the next call.
    return voice.loop || voice.position < length;
}

// Call with m_Mutex held; it takes no lock itself because the mutex is not recursive. The pointer
// is good only until the lock is released or the list changes.
AudioMixer::Voice* AudioMixer::Find(VoiceId voice)
{
    auto it =
        std::find_if(m_Voices.begin(), m_Voices.end(), [voice](const Voice& v) { return v.id == voice; });
    return it == m_Voices.end() ? nullptr : &*it;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId voice) const
{
    return const_cast<AudioMixer*>(this)->Find(voice);
}

} // namespace engine
