#include "engine/audio/Audio.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine
{
namespace
{
// Frames per device callback: about 12 ms at 44.1 kHz, short enough for the game's tap sounds.
constexpr Uint16 kDeviceBufferFrames = 512;

struct AudioState
{
    AudioMixer mixer;
    std::unique_ptr<AudioBackend> backend;
    HookToken hook;
};

AudioState& State()
{
    static AudioState state;
    return state;
}

void CloseBackend(AudioState& state)
{
    Runtime::RemoveHook(state.hook);
    state.hook = {};
    state.mixer.StopAll();
    if (state.backend)
        state.backend->Close();
    state.backend.reset();
}

void HookBackend(AudioState& state)
{
    state.hook = Runtime::AddHook(FramePhase::AfterUpdate,
                                  []
                                  {
                                      if (AudioBackend* backend = State().backend.get())
                                          backend->OnFrame(Time::UnscaledDeltaTime());
                                  });
}
} // namespace

// ---- Null back end ----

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

// ---- SDL back end ----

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
    SDL_PauseAudioDevice(m_Device, 0);
    return true;
}

void SdlAudioBackend::Close()
{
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
    const std::size_t count = static_cast<std::size_t>(length) / sizeof(float);
    if (self->m_Mixer)
        self->m_Mixer->Mix({samples, count});
    else
        std::fill(samples, samples + count, 0.0f);
}

// ---- Audio ----

bool Audio::Install(std::unique_ptr<AudioBackend> backend)
{
    AudioState& state = State();
    CloseBackend(state);
    bool opened = backend && backend->Open(state.mixer);
    if (!opened)
    {
        Log::Warning("Audio: the {} back end did not open; sound goes to the null back end",
                     backend ? backend->Name() : "given");
        backend = std::make_unique<NullAudioBackend>();
        backend->Open(state.mixer);
    }
    state.backend = std::move(backend);
    HookBackend(state);
    return opened;
}

void Audio::Shutdown()
{
    CloseBackend(State());
}

AudioMixer& Audio::Mixer()
{
    return State().mixer;
}

AudioBackend* Audio::Backend()
{
    return State().backend.get();
}

} // namespace engine
