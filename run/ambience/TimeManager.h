#pragma once

#include "foundation/kit/SingletonMB.h"

#include "engine/core/Time.h"

namespace run
{

// Slow motion: eases the runtime's time scale toward a target, linearly by 1 per `timeForReaching` seconds of
// scaled time, and keeps the physics step and the tweens' global scale in step with it (physics steps shrink
// with the scale; tweens keep real speed). Idle until a slow-motion call; the scale stays at the reached
// target until the next one. Not the kit's package time manager (TavrinPackages::Tech::Times::TimeManager).
class TimeManager : public foundation::SingletonMB<TimeManager>
{
    ENGINE_TYPE(TimeManager, engine::Component)
public:
    static constexpr float kSnapDistance =
        0.02f; // the easing ends when the scale is this close to its target

    float slowMotionFactor = 0; // last slow-motion factor asked for
    float slowDownTime = 0;     // seconds: last slow-down time asked for
    float slowUpTime = 0;       // seconds: last speed-up time asked for
    float targetTimeScale = 1;  // the time scale aimed at
    float timeForReaching = 1;  // seconds of scaled time to move the scale by 1
    float initFixedDeltaTime = static_cast<float>(engine::Time::FixedDeltaTime()); // physics step at scale 1
    bool Running = false;                                                          // easing in progress

    // Remembers the current physics step as the one of time scale 1 (the run controller's start-up).
    void Init();
    // Eases toward `slowMoFactor` over `timeToSlowDown` seconds per unit of scale. A time <= 0 is refused
    // with a logged error and changes nothing.
    void StartSlowMotion(float slowMoFactor, float timeToSlowDown);
    // Eases back to 1 over `timeToSlowUp` seconds per unit of scale; a time <= 0 is refused the same way.
    void StopSlowMotion(float timeToSlowUp);
    // Sets the runtime's time scale, the tweens' global scale (its inverse) and the physics step
    // (initFixedDeltaTime × scale) together. A scale <= 0 stops game time and leaves the tweens' scale alone,
    // which has no inverse to take.
    void SetTimeScale(float newTimeScale);

protected:
    void Update() override;

private:
    // The scale one easing step of `delta` seconds of scaled time moves to, never past the target.
    float NextTimeScale(float current, float delta) const;
};

} // namespace run
