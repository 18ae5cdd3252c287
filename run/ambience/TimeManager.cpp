/*
 * Eases the global time scale frame by frame. StartSlowMotion and StopSlowMotion only store a
 * target and a rate and raise Running; Update then takes one step per frame through NextTimeScale
 * and hands it to SetTimeScale, until the target is reached. Init must run while the time scale is
 * 1, because the physics step it reads becomes the base for later scales.
 */
#include "run/ambience/TimeManager.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

namespace run
{

ENGINE_REGISTER_TYPE(TimeManager, "run.TimeManager")
{
    type.Field("slowMotionFactor", &TimeManager::slowMotionFactor)
        .Field("slowDownTime", &TimeManager::slowDownTime)
        .Field("slowUpTime", &TimeManager::slowUpTime)
        .Field("targetTimeScale", &TimeManager::targetTimeScale)
        .Field("timeForReaching", &TimeManager::timeForReaching)
        .Field("initFixedDeltaTime", &TimeManager::initFixedDeltaTime)
        .Field("Running", &TimeManager::Running);
}

void TimeManager::Init()
{
    initFixedDeltaTime = static_cast<float>(engine::Time::FixedDeltaTime());
}

void TimeManager::StartSlowMotion(float slowMoFactor, float timeToSlowDown)
{
    if (timeToSlowDown <= 0)
    {
        engine::Log::Error("TimeToSlowDown can't be <= 0");
        return;
    }
    // A call during an easing replaces its target and rate; the scale carries on from where it is,
    // without a jump.
    slowMotionFactor = slowMoFactor;
    slowDownTime = timeToSlowDown;
    targetTimeScale = slowMoFactor;
    timeForReaching = timeToSlowDown;
    Running = true;
}

void TimeManager::StopSlowMotion(float timeToSlowUp)
{
    if (timeToSlowUp <= 0)
    {
        engine::Log::Error("TimeToSlowUp can't be <= 0");
        return;
    }
    slowUpTime = timeToSlowUp;
    timeForReaching = timeToSlowUp;
    targetTimeScale = 1;
    Running = true;
}

void TimeManager::SetTimeScale(float newTimeScale)
{
    engine::Time::SetTimeScale(std::max(newTimeScale, 0.0f));
    // At scale 0.25 the tweens run at 4, and the two cancel out.
    if (newTimeScale > 0)
        engine::Tweens::SetTimeScale(1 / newTimeScale);
    // Computed from the remembered step, not the current one, so repeated calls do not compound:
    // 0.02 s at scale 0.25 gives 0.005 s.
    engine::Time::SetFixedDeltaTime(static_cast<double>(initFixedDeltaTime) * std::max(newTimeScale, 0.0f));
}

void TimeManager::Update()
{
    if (!Running)
        return;
    float next = NextTimeScale(static_cast<float>(engine::Time::TimeScale()),
                               static_cast<float>(engine::Time::DeltaTime()));
    if (std::abs(next - targetTimeScale) <= kSnapDistance)
    {
        next = targetTimeScale;
        Running = false;
    }
    SetTimeScale(next);
}

float TimeManager::NextTimeScale(float current, float delta) const
{
    // With timeForReaching 0.5 and a delta of 0.01 the scale moves by 0.02. The divisor is not 0
    // through the two slow-motion calls, which refuse times <= 0.
    const float step = delta / timeForReaching;
    // A frame longer than the rest of the easing stops at the target instead of going past it (below 0 on a
    // slow-down).
    if (current >= targetTimeScale)
        return std::max(current - step, targetTimeScale);
    return std::min(current + step, targetTimeScale);
}

} // namespace run
