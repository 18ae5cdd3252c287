#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine
{
class Rigidbody;
}

namespace run
{

// Hides the jump between the last drawn pose of a body that was just released and its first simulated pose:
// until the next physics step, each frame blends the transform from the pose it had at Init towards the end
// pose by the share of the time to that step that has passed, while the body itself is already at the end
// pose. At that step the transform reaches the end pose and the component removes itself.
class InterpolateOnFirstFrame : public engine::Component
{
    ENGINE_TYPE(InterpolateOnFirstFrame, engine::Component)
public:
    // Starts a blend to the end pose (world space). Ignored when `priority` is below the one stored (-1 at
    // first); an equal or higher one restarts the blend from the current pose.
    void Init(const engine::Vector3& endPosition, const engine::Quaternion& endRotation, int priority);
    // Ends the blend and removes the component (at the end of the frame).
    void Stop();

    engine::Handle<engine::Rigidbody> rb; // found at creation; may be empty (then only the transform moves)
    bool stop = true;
    double startTime = 0;     // game time of Init, s
    double nextFixedTime = 0; // physics clock of the step after Init, s
    float rate = 0;           // blend fraction of the last frame, 0 to 1
    engine::Vector3 startPosition;
    engine::Vector3 endPosition;
    engine::Quaternion startRotation = engine::Quaternion::Identity();
    engine::Quaternion endRotation = engine::Quaternion::Identity();
    int priority = -1;

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void Blend();
};

} // namespace run
