#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace foundation
{

// The common loop of the self-removing animations that MyLib attaches: wait for Delay, ease the value with
// the critically damped spring (no speed limit), write the exact target when the stop test is met, then
// remove itself (deferred to the end of the frame). The step runs each frame and once more at the first
// frame.
//
// At the first active step, every other component of the same class on the same object that is Running is
// destroyed; one still waiting for its delay is left alone, and ends the newer one when its own turn comes.
class TimedAnimationComponent : public engine::Component
{
public:
    float SmoothTime = 0.0f; // seconds
    float Delay = 0.0f;      // seconds of game time before the first active step
    float Temps = 0.0f;      // seconds of game time since the component was added
    bool Running = false;    // false until the first active step

    void Start() override { Step(); }
    void Update() override { Step(); }

protected:
    // Reads the current value where the component steps its own copy (colours, angles).
    virtual void OnFirstActiveStep() {}
    // Moves the value one spring step of `deltaTime` seconds; true when the stop test is met.
    virtual bool StepTowardsTarget(float deltaTime) = 0;
    // Writes the exact target.
    virtual void WriteTarget() = 0;

private:
    void Step();
    void EndOtherRunningOfMyClass();
    bool m_Finished = false;
};

// Four colour channels stepped each on its own spring, with their velocities.
struct ColorSpring
{
    engine::Color current;
    engine::Color velocity{0.0f, 0.0f, 0.0f, 0.0f};

    // One step towards `target`; true when every channel is within 0.01 of it.
    bool Step(const engine::Color& target, float smoothTime, float deltaTime);
};

} // namespace foundation

namespace foundation
{

// A colour animation: reads the target's colour at the first active step, steps its own copy channel by
// channel and writes it each frame; stops with every channel within 0.01 of NewColor. A target that is empty
// or destroyed ends the animation at its next step without writing anything.
class ColorAnimationComponent : public TimedAnimationComponent
{
public:
    engine::Color NewColor;
    ColorSpring Spring; // the current colour (R, G, B, A) and the four channel velocities, per second

protected:
    virtual bool HasTarget() const = 0;
    virtual engine::Color ReadColor() const = 0;
    virtual void WriteColor(const engine::Color& color) = 0;
    // Called after the exact target is written, for targets that keep more than one colour.
    virtual void OnReachedTarget() {}

    void OnFirstActiveStep() override;
    bool StepTowardsTarget(float deltaTime) override;
    void WriteTarget() override;
};

} // namespace foundation
