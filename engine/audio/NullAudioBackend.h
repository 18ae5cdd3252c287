#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <vector>

namespace engine
{

// No device: each game frame it mixes as many output frames as the frame lasted (unscaled time, so sound goes
// on while the time scale is 0, as on a device), into a scratch buffer that tests may read. Headless runs and
// tests use it; one-shot sounds so end after their length in game frames.
class NullAudioBackend final : public AudioBackend
{
public:
    std::string_view Name() const override { return "null"; }
    bool Open(AudioMixer& mixer) override;
    void Close() override;
    void OnFrame(double unscaledDelta) override;

    // Output frames mixed since Open.
    std::int64_t FramesMixed() const { return m_FramesMixed; }
    // The largest absolute sample mixed since Open (or ResetPeak).
    float Peak() const { return m_Peak; }
    void ResetPeak() { m_Peak = 0; }
    // The samples of the last frame's mix (interleaved stereo).
    const std::vector<float>& LastMix() const { return m_Buffer; }

private:
    AudioMixer* m_Mixer = nullptr;
    double m_PendingFrames = 0; // output frames owed, fractional
    std::int64_t m_FramesMixed = 0;
    float m_Peak = 0;
    std::vector<float> m_Buffer;
};

} // namespace engine
