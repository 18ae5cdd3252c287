#pragma once

#include "engine/audio/AudioMixer.h"

#include <string_view>

namespace engine
{

// Where the mixer's output goes. A back end is opened by Audio::Install and closed when replaced or at
// Audio::Shutdown; the mixer outlives every back end.
class AudioBackend
{
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view Name() const = 0;
    // Starts pulling sound from `mixer` (which stays valid until Close); false when no output can be opened
    // (the reason is logged by the back end).
    virtual bool Open(AudioMixer& mixer) = 0;
    virtual void Close() = 0;
    // Once per game frame, after the after-update callbacks, with the frame's unscaled length in seconds.
    virtual void OnFrame(double unscaledDelta) { (void)unscaledDelta; }
};

} // namespace engine
