#pragma once

#include "engine/core/Component.h"

namespace sdk
{

// Sets the application's frame pacing when it wakes: vertical sync off, the target frame rate `FPS`; with
// `PrintFPS` it adds the measured-rate display (PrintFPSscript) to its object.
class FPSscript : public engine::Component
{
    ENGINE_TYPE(FPSscript, engine::Component)
public:
    static constexpr int kNoTargetFrameRate = -1;

    int FPS = 60;
    bool PrintFPS = false;

    // The application's pacing, process-wide: the frame rate asked for (kNoTargetFrameRate until one is
    // set) and whether frames wait for vertical sync.
    static int TargetFrameRate() { return s_TargetFrameRate; }
    static bool VSync() { return s_VSync; }

    void Awake() override;

    static void ResetForTests();

private:
    static inline int s_TargetFrameRate = kNoTargetFrameRate;
    static inline bool s_VSync = true;
};

} // namespace sdk
