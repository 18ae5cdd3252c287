#pragma once

#include <cstdint>

namespace engine
{

// The runtime's clocks, in seconds (doubles). Frame values are set at the start of each frame; inside
// physics-step and contact callbacks DeltaTime() is the fixed step and GameTime() the physics clock.
class Time
{
public:
    // Scaled frame time (the fixed step inside physics callbacks).
    static double DeltaTime();
    static double UnscaledDeltaTime() { return s_UnscaledDeltaTime; }
    // Game time: the sum of scaled frame times (the physics clock inside physics callbacks).
    static double GameTime();
    static double UnscaledTime() { return s_UnscaledTime; }
    // Real time since start-up. With a window it is the wall's monotonic clock; in headless runs it advances
    // by the unscaled frame step, so runs are reproducible.
    static double RealtimeSinceStartup() { return s_RealTime; }
    static int64_t FrameCount() { return s_FrameCount; }

    // The physics clock as of the last physics step, scaled and unscaled.
    static double FixedTime() { return s_FixedTime; }
    static double FixedUnscaledTime() { return s_FixedUnscaledTime; }
    // Length of one physics step in game seconds (default 0.02). Slow motion sets it to its initial value
    // times the time scale.
    static double FixedDeltaTime() { return s_FixedDeltaTime; }
    static void SetFixedDeltaTime(double seconds);

    // Multiplier of game time; 0 stops game time (real time goes on).
    static double TimeScale() { return s_TimeScale; }
    static void SetTimeScale(double scale);

    // Caps: the longest frame time counted (default 1/3 s) and the most physics steps run in one frame
    // (default 16); time beyond them is dropped.
    static double MaximumDeltaTime() { return s_MaximumDeltaTime; }
    static void SetMaximumDeltaTime(double seconds);
    static int MaximumStepsPerFrame() { return s_MaximumSteps; }
    static void SetMaximumStepsPerFrame(int steps);

    // True while physics-step or contact callbacks run.
    static bool InFixedStep() { return s_InFixedStep; }

    static void ResetForTests();

private:
    friend class Runtime;
    static inline double s_DeltaTime = 0;
    static inline double s_UnscaledDeltaTime = 0;
    static inline double s_Time = 0;
    static inline double s_UnscaledTime = 0;
    static inline double s_RealTime = 0;
    static inline int64_t s_FrameCount = 0;
    static inline double s_FixedTime = 0;
    static inline double s_FixedUnscaledTime = 0;
    static inline double s_FixedDeltaTime = 0.02;
    static inline double s_TimeScale = 1;
    static inline double s_MaximumDeltaTime = 1.0 / 3.0;
    static inline int s_MaximumSteps = 16;
    static inline bool s_InFixedStep = false;
};

} // namespace engine
