/*
 * Keeps one mixer and one back end for the whole process in a single static state. Install closes
 * the old back end, opens the new one on the mixer and hooks it to the frame; Shutdown undoes this
 * but leaves the mixer in place.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine
{
namespace
{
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

// Removes the hook first so that no frame reaches a back end being closed, and calls Close before
// destroying the object. With no back end installed it still silences the mixer.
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
                                      // Looked up on each frame rather than captured, so the hook
                                      // holds no pointer to a replaced back end.
                                      if (AudioBackend* backend = State().backend.get())
                                          backend->OnFrame(Time::UnscaledDeltaTime());
                                  });
}
} // namespace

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
