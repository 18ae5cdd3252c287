/*
 * Turns game time into mixer pulls: OnFrame works out how many output frames the elapsed time is
 * worth and mixes them on the calling thread, between an Open that resets the counters and Close.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine
{

bool NullAudioBackend::Open(AudioMixer& mixer)
{
    m_Mixer = &mixer;
    m_PendingFrames = 0;
    m_FramesMixed = 0;
    m_Peak = 0;
    m_Buffer.clear();
    return true;
}

void NullAudioBackend::Close()
{
    m_Mixer = nullptr;
}

void NullAudioBackend::OnFrame(double unscaledDelta)
{
    if (!m_Mixer || !(unscaledDelta > 0))
        return;
    // The fraction is carried to the next call, so rounding down loses no time: 100.75 owed frames
    // mix 100 and leave 0.75.
    m_PendingFrames += unscaledDelta * AudioMixer::kSampleRate;
    const double whole = std::floor(m_PendingFrames);
    m_PendingFrames -= whole;
    const auto frames = static_cast<std::size_t>(whole);
    m_Buffer.resize(frames * AudioMixer::kChannels);
    m_Mixer->Mix(m_Buffer);
    m_FramesMixed += static_cast<std::int64_t>(frames);
    for (float sample : m_Buffer)
        m_Peak = std::max(m_Peak, std::fabs(sample));
}

} // namespace engine
