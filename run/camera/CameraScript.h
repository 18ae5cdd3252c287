#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "foundation/kit/SingletonMB.h"
#include "run/flow/GameState.h"

namespace engine
{
class Camera;
class Transform;
} // namespace engine

namespace run
{

// The game's camera rig, on the camera object at the end of a chain of three transforms: the rig root (the
// camera's grandparent) follows a target with critically damped smoothing, the shake holder (the camera's
// parent) has its local position shaken, and the camera itself only carries this script and the field of
// view. Both follow and shake run in LateUpdate, after every per-frame update, on the scaled frame time, so
// they see the target where this frame's updates left it. Turning or placing the rig root directly (menu
// pose, path reset) is done by other components; this script only ever writes the rig root's world position
// and the shake holder's local position.
class CameraScript final : public foundation::SingletonMB<CameraScript>
{
    ENGINE_TYPE(CameraScript, engine::Component)
public:
    // The camera component of the same object, found at creation; nullptr when the object has none.
    engine::Camera* Camera() const { return m_Camera.Get(); }

    // The rig root follows the target only while true. Set by Init and by each entry into PLAY; the level
    // manager clears it when a win or a loss is received.
    bool FollowAllowed = false;

    engine::Vector3 VibrationHolderInitPos; // shake holder's local position remembered by Init
    engine::Vector3 PosCibleVibrations;     // current shake offset aimed at, local to the holder's parent
    float TimerVibrations = 0;              // s: remaining shake time plus the 1 s settling tail
    float TimerFrequencesVibrations = 0;    // s since the last new shake offset
    float SmoothTimeVibrations = 0;         // s: damping time of the shake holder
    float FrequenceVibrations = 0;          // Hz: new offsets per second; 0 or less draws none
    float AmplitudeVibrations = 0;          // world units: largest offset per axis
    engine::Vector3 Velocity1;              // damping velocity of the shake holder, units/s

    engine::Handle<engine::Transform> Target; // followed transform; empty (or destroyed) = no follow
    float SmoothTimeTracking = 0;             // s: current damping time of the follow; 0 = on the point
    engine::Vector3 Offset;                   // follow point in the target's local space
    engine::Vector3 Velocity2;                // damping velocity of the rig root, units/s
    float PreviousSmoothTimeTracking = 0;     // s: damping time when the last transition began
    float SmoothTimeTrackingTarget = 0;       // s: damping time reached at the end of the transition
    float SmoothTimeTransitionTime = 0;       // s: length of the current transition
    float TimerTransitionTime = 0;            // s left in the current transition

    // A shake keeps moving the holder for this long after its duration, aiming back at its start.
    static constexpr float kShakeSettlingTime = 1.0f; // s

    // Called once by the run controller's start-up: allows following and remembers the shake holder's local
    // position as the shake's rest point.
    void Init();

    // Follows `newTarget` (may be empty: no follow) at its origin, or at `newOffset` in its local space. The
    // damping time moves linearly from the current one to `smoothTime` over `transitionTime` seconds; a
    // transition time of 0 or less switches it at once. The overload with `initVelocity` also sets the rig's
    // damping velocity, so the rig starts moving at once (a thrown roll followed at its forward speed).
    void Track(engine::Handle<engine::Transform> newTarget, float smoothTime, float transitionTime);
    void Track(engine::Handle<engine::Transform> newTarget, const engine::Vector3& newOffset,
               float smoothTime, float transitionTime);
    void Track(engine::Handle<engine::Transform> newTarget, const engine::Vector3& newOffset,
               float smoothTime, const engine::Vector3& initVelocity, float transitionTime);
    // Stops following; the rig stays where it is.
    void StopTracking();

    // Shakes the holder for `duration` s plus the settling second: a new offset, each axis uniform in
    // [-amplitude, amplitude], `frequence` times a second, damped with `smoothTime`. Replaces a shake in
    // progress; the holder moves on from wherever it is.
    void ShakeCamera(float duration, float amplitude, float frequence, float smoothTime);

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroySpecific() override;

private:
    void OnGameStateChanged(GameState state);
    engine::Transform* ShakeHolder() const;
    engine::Transform* RigRoot() const;
    void UpdateShake(float deltaTime);
    bool NewShakeOffsetDue();
    void UpdateSmoothTimeTransition(float deltaTime);
    void UpdateFollow(float deltaTime);

    engine::Handle<engine::Camera> m_Camera;
    engine::EventToken m_StateToken;
};

} // namespace run
