#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstdint>

namespace engine
{

// The sound device through SDL2's audio subsystem (stereo float at the mixer's rate); its audio thread pulls
// from the mixer. SDL_AUDIODRIVER=dummy opens a device that plays nowhere, for tests.
class SdlAudioBackend final : public AudioBackend
{
public:
    ~SdlAudioBackend() override;
    std::string_view Name() const override { return "sdl"; }
    bool Open(AudioMixer& mixer) override;
    void Close() override;

    // The device's id while open, 0 otherwise.
    std::uint32_t Device() const { return m_Device; }

private:
    static void Pull(void* userData, std::uint8_t* stream, int length);

    AudioMixer* m_Mixer = nullptr;
    std::uint32_t m_Device = 0;
    bool m_SubsystemStarted = false;
};

} // namespace engine
