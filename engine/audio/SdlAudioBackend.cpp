/*
 * Feeds an SDL output device from the mixer. Open starts SDL's audio subsystem, opens the device
 * and unpauses it; from then on SDL calls Pull on its audio thread, and the mixer fills each
 * buffer. Close undoes whatever part of this was reached, so it serves Open's failure path as well
 * as the destructor.
 */
#include "engine/audio/SdlAudioBackend.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>

namespace engine
{

namespace
{
// Frames per device callback: about 12 ms at 44.1 kHz, short enough for the game's tap sounds.
constexpr Uint16 kDeviceBufferFrames = 512;
} // namespace

SdlAudioBackend::~SdlAudioBackend()
{
    Close();
}

bool SdlAudioBackend::Open(AudioMixer& mixer)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        Log::Warning("Audio: no sound device ({})", SDL_GetError());
        return false;
    }
    // Set before the device is opened, so that Close balances the subsystem's start if opening
    // fails.
    m_SubsystemStarted = true;
    m_Mixer = &mixer;
    SDL_AudioSpec wanted{};
    wanted.freq = AudioMixer::kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = AudioMixer::kChannels;
    wanted.samples = kDeviceBufferFrames;
    wanted.callback = &SdlAudioBackend::Pull;
    wanted.userdata = this;
    // No allowed changes: SDL converts to whatever the hardware wants behind the device.
    m_Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (m_Device == 0)
    {
        Log::Warning("Audio: cannot open the sound device ({})", SDL_GetError());
        Close();
        return false;
    }
    // SDL opens a device paused; the callback starts only here, once m_Mixer is set.
    SDL_PauseAudioDevice(m_Device, 0);
    return true;
}

void SdlAudioBackend::Close()
{
    // Closing the device ends the callbacks, so m_Mixer is cleared only when Pull can no longer
    // read it.
    if (m_Device != 0)
        SDL_CloseAudioDevice(m_Device);
    m_Device = 0;
    if (m_SubsystemStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_SubsystemStarted = false;
    m_Mixer = nullptr;
}

void SdlAudioBackend::Pull(void* userData, std::uint8_t* stream, int length)
{
    auto* self = static_cast<SdlAudioBackend*>(userData);
    auto* samples = reinterpret_cast<float*>(stream);
    // SDL gives the length in bytes: 512 stereo frames of 4-byte floats are 4096 bytes, so 1024
    // samples.
    const std::size_t count = static_cast<std::size_t>(length) / sizeof(float);
    if (self->m_Mixer)
        self->m_Mixer->Mix({samples, count});
    else
        std::fill(samples, samples + count, 0.0f);
}

} // namespace engine
