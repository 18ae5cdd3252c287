#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"

#include <memory>

namespace engine
{

// The process's sound output: one mixer, one back end. Main thread only (the mixer itself is thread-safe).
class Audio
{
public:
    // Stops every voice, closes the current back end and opens `backend`, hooked to the end of each frame's
    // after-update phase. When it fails to open, the null back end is installed in its place (one warning
    // logged) and the call returns false. Call again after Runtime::ResetForTests, which drops the hook.
    static bool Install(std::unique_ptr<AudioBackend> backend);
    // Stops every voice and closes the back end; the mixer stays usable but nothing advances it.
    static void Shutdown();

    static AudioMixer& Mixer();
    // The installed back end, nullptr before Install and after Shutdown.
    static AudioBackend* Backend();
    // The installed back end as a T, or nullptr when another kind (or none) is installed.
    template <typename T> static T* BackendAs() { return dynamic_cast<T*>(Backend()); }
};

} // namespace engine
