/*
 * Slides the drawn transform to an end pose while the rigid body is held there. Init stores both
 * poses and the time window and clears stop; Update blends on each frame, and the first
 * FixedUpdate at or past nextFixedTime blends a last time and calls Stop. Before Init, stop is
 * true and both callbacks do nothing.
 */
#include "run/behaviours/InterpolateOnFirstFrame.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/MathFunctions.h"
#include "engine/physics/Rigidbody.h"

namespace run
{

ENGINE_REGISTER_TYPE(InterpolateOnFirstFrame, "run.InterpolateOnFirstFrame") {}

void InterpolateOnFirstFrame::Awake()
{
    rb = GetComponent<engine::Rigidbody>();
}

void InterpolateOnFirstFrame::Init(const engine::Vector3& endPositionValue,
                                   const engine::Quaternion& endRotationValue, int priorityValue)
{
    if (priorityValue < priority)
        return;
    priority = priorityValue;
    startTime = engine::Time::GameTime();
    nextFixedTime = engine::Time::FixedTime() + engine::Time::FixedDeltaTime();
    startPosition = GetTransform().GetPosition();
    startRotation = GetTransform().GetRotation();
    endPosition = endPositionValue;
    endRotation = endRotationValue;
    stop = false;
}

void InterpolateOnFirstFrame::Stop()
{
    // Removal waits for the end of the frame; the flag silences the callbacks until then.
    stop = true;
    engine::Runtime::Destroy(this);
}

void InterpolateOnFirstFrame::Update()
{
    if (!stop)
        Blend();
}

void InterpolateOnFirstFrame::FixedUpdate()
{
    // Only the step after Init ends the blend (Init may be called from an earlier step's callbacks).
    if (stop || engine::Time::GameTime() + 1e-9 < nextFixedTime)
        return;
    Blend();
    Stop();
}

void InterpolateOnFirstFrame::Blend()
{
    const double span = nextFixedTime - startTime;
    // Started at 1.005 s with the next step at 1.020 s, a frame at 1.010 s gives about 0.33.
    rate =
        span == 0 ? 0.0f : engine::Clamp01(static_cast<float>((engine::Time::GameTime() - startTime) / span));
    GetTransform().SetPositionAndRotation(engine::Vector3::Lerp(startPosition, endPosition, rate),
                                          engine::Quaternion::Lerp(startRotation, endRotation, rate));
    // Written again after each transform move, so the body stays at the end pose while the
    // transform lags behind.
    if (engine::Rigidbody* body = rb.Get())
    {
        body->SetPosition(endPosition);
        body->SetRotation(endRotation);
    }
}

} // namespace run
