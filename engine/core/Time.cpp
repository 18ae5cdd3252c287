/*
 * Chooses which clock callers see, frame or physics, and keeps the settings within usable ranges.
 * The clock values are written here only when they are reset.
 */
#include "engine/core/Time.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine
{

double Time::DeltaTime()
{
    return s_InFixedStep ? s_FixedDeltaTime : s_DeltaTime;
}
double Time::GameTime()
{
    return s_InFixedStep ? s_FixedTime : s_Time;
}

void Time::SetFixedDeltaTime(double seconds)
{
    // A step of 0 would make the physics loop spin forever; keep a tiny positive step instead.
    s_FixedDeltaTime = std::max(seconds, 1e-4);
}

void Time::SetTimeScale(double scale)
{
    if (scale < 0)
    {
        Log::Error("Time::SetTimeScale: negative time scale {} set to 0", scale);
        scale = 0;
    }
    s_TimeScale = scale;
}

void Time::SetMaximumDeltaTime(double seconds)
{
    // The floor keeps the cap positive: 0 or a negative value becomes 0.0001 s.
    s_MaximumDeltaTime = std::max(seconds, 1e-4);
}
void Time::SetMaximumStepsPerFrame(int steps)
{
    s_MaximumSteps = std::max(steps, 1);
}

void Time::ResetForTests()
{
    // These values repeat the initialisers in the header, so a changed default has to be changed
    // in both places.
    s_DeltaTime = s_UnscaledDeltaTime = s_Time = s_UnscaledTime = s_RealTime = 0;
    s_FrameCount = 0;
    s_FixedTime = s_FixedUnscaledTime = 0;
    s_FixedDeltaTime = 0.02;
    s_TimeScale = 1;
    s_MaximumDeltaTime = 1.0 / 3.0;
    s_MaximumSteps = 16;
    s_InFixedStep = false;
}

} // namespace engine
