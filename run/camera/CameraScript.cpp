/*
 * Moves a camera rig on two separate levels: the grandparent follows a target and the parent
 * shakes, so neither motion disturbs the other. Track and ShakeCamera only store parameters and
 * timers; LateUpdate does the movement, first the shake, then the blend of the follow smoothing
 * time, then the follow that uses it. Velocity1 and Velocity2 carry the damping speed of shake and
 * follow from frame to frame. Following also needs FollowAllowed, which Init or the PLAY state
 * turns on.
 */
#include "run/camera/CameraScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/MathFunctions.h"
#include "engine/math/Random.h"
#include "engine/math/Smoothing.h"
#include "engine/render/Camera.h"
#include "run/flow/GameStateManager.h"

#include <algorithm>

namespace run
{

ENGINE_REGISTER_TYPE(CameraScript, "run.CameraScript")
{
    type.Field("VibrationHolderInitPos", &CameraScript::VibrationHolderInitPos)
        .Field("PosCibleVibrations", &CameraScript::PosCibleVibrations)
        .Field("TimerVibrations", &CameraScript::TimerVibrations)
        .Field("TimerFrequencesVibrations", &CameraScript::TimerFrequencesVibrations)
        .Field("SmoothTimeVibrations", &CameraScript::SmoothTimeVibrations)
        .Field("FrequenceVibrations", &CameraScript::FrequenceVibrations)
        .Field("AmplitudeVibrations", &CameraScript::AmplitudeVibrations)
        .Field("Velocity1", &CameraScript::Velocity1)
        .Field("Target", &CameraScript::Target)
        .Field("SmoothTimeTracking", &CameraScript::SmoothTimeTracking)
        .Field("Offset", &CameraScript::Offset)
        .Field("Velocity2", &CameraScript::Velocity2)
        .Field("PreviousSmoothTimeTracking", &CameraScript::PreviousSmoothTimeTracking)
        .Field("SmoothTimeTrackingTarget", &CameraScript::SmoothTimeTrackingTarget)
        .Field("SmoothTimeTransitionTime", &CameraScript::SmoothTimeTransitionTime)
        .Field("TimerTransitionTime", &CameraScript::TimerTransitionTime)
        .Method("Init", &CameraScript::Init)
        .Method("StopTracking", &CameraScript::StopTracking);
}

void CameraScript::Awake()
{
    // The token is kept so that OnDestroySpecific can end this subscription, whose callback uses
    // this object.
    m_StateToken = GameStateManager::OnGameStateChanged.Subscribe(this, [this](GameState state)
                                                                  { OnGameStateChanged(state); });
    m_Camera = GetComponent<engine::Camera>();
    // One test covers both levels, since RigRoot is also null when the parent is missing.
    if (!RigRoot())
        engine::Log::Error("CameraScript: the camera object \"{}\" needs a parent (the shake holder) and a "
                           "grandparent (the rig root); follow and shake are off",
                           GetName());
}

void CameraScript::OnDestroySpecific()
{
    GameStateManager::OnGameStateChanged.Unsubscribe(m_StateToken);
}

void CameraScript::OnGameStateChanged(GameState state)
{
    if (state == GameState::PLAY)
        FollowAllowed = true;
}

engine::Transform* CameraScript::ShakeHolder() const
{
    return GetTransform().GetParent();
}

engine::Transform* CameraScript::RigRoot() const
{
    engine::Transform* holder = ShakeHolder();
    return holder ? holder->GetParent() : nullptr;
}

// Call this while the holder is at rest: its local position becomes the centre of later shakes,
// and a call during a shake would record a displaced one.
void CameraScript::Init()
{
    FollowAllowed = true;
    if (const engine::Transform* holder = ShakeHolder())
        VibrationHolderInitPos = holder->GetLocalPosition();
}

void CameraScript::Track(engine::Handle<engine::Transform> newTarget, float smoothTime, float transitionTime)
{
    Track(newTarget, engine::Vector3::Zero(), smoothTime, transitionTime);
}

void CameraScript::Track(engine::Handle<engine::Transform> newTarget, const engine::Vector3& newOffset,
                         float smoothTime, float transitionTime)
{
    // Saved before the line below that may overwrite it. During an unfinished transition this is
    // the blended value in force, so a new Track continues from there without a jump.
    PreviousSmoothTimeTracking = SmoothTimeTracking;
    Target = newTarget;
    Offset = newOffset;
    SmoothTimeTrackingTarget = smoothTime;
    SmoothTimeTransitionTime = transitionTime;
    TimerTransitionTime = transitionTime;
    // UpdateSmoothTimeTransition returns at once when its timer is not positive, so an immediate
    // change has to be made here.
    if (transitionTime <= 0)
        SmoothTimeTracking = smoothTime;
}

void CameraScript::Track(engine::Handle<engine::Transform> newTarget, const engine::Vector3& newOffset,
                         float smoothTime, const engine::Vector3& initVelocity, float transitionTime)
{
    Track(newTarget, newOffset, smoothTime, transitionTime);
    // Replaces the follow speed that SmoothDamp carries on; the other overloads keep it, so the
    // rig changes target without losing its momentum.
    Velocity2 = initVelocity;
}

void CameraScript::StopTracking()
{
    // The rig stays where it is, as UpdateFollow returns without a target.
    Target = nullptr;
}

void CameraScript::ShakeCamera(float duration, float amplitude, float frequence, float smoothTime)
{
    // A new shake replaces the running one instead of adding to it.
    FrequenceVibrations = frequence;
    AmplitudeVibrations = amplitude;
    // The extra time is the settling phase: with a duration of 0.5, offsets are drawn for about
    // 0.5 s, then the holder is eased back for kShakeSettlingTime.
    TimerVibrations = duration + kShakeSettlingTime;
    SmoothTimeVibrations = smoothTime;
}

void CameraScript::LateUpdate()
{
    const float deltaTime = static_cast<float>(engine::Time::DeltaTime());
    UpdateShake(deltaTime);
    UpdateSmoothTimeTransition(deltaTime);
    UpdateFollow(deltaTime);
}

void CameraScript::UpdateShake(float deltaTime)
{
    if (TimerVibrations <= 0)
        return;
    TimerVibrations -= deltaTime;
    TimerFrequencesVibrations += deltaTime;
    if (TimerVibrations < kShakeSettlingTime)
    {
        // From here on the damping aims at the rest position, and no new offset is drawn.
        PosCibleVibrations = engine::Vector3::Zero();
    }
    else if (NewShakeOffsetDue())
    {
        const float x = engine::Random::Range(-AmplitudeVibrations, AmplitudeVibrations);
        const float y = engine::Random::Range(-AmplitudeVibrations, AmplitudeVibrations);
        const float z = engine::Random::Range(-AmplitudeVibrations, AmplitudeVibrations);
        PosCibleVibrations = {x, y, z};
    }
    engine::Transform* holder = ShakeHolder();
    if (!holder)
        return;
    holder->SetLocalPosition(engine::SmoothDamp(holder->GetLocalPosition(),
                                                VibrationHolderInitPos + PosCibleVibrations, Velocity1,
                                                SmoothTimeVibrations, deltaTime));
}

// Answering true also uses up one period, so this must be called once per frame. The remainder is
// kept to hold the average rate: at 10 Hz, a timer of 0.12 passes the period of 0.1 and goes on
// from 0.02.
bool CameraScript::NewShakeOffsetDue()
{
    // A frequency of 0 or less would make the period infinite or negative: no new offset is drawn.
    if (FrequenceVibrations <= 0)
        return false;
    const float period = 1.0f / FrequenceVibrations;
    if (TimerFrequencesVibrations <= period)
        return false;
    TimerFrequencesVibrations -= period;
    return true;
}

void CameraScript::UpdateSmoothTimeTransition(float deltaTime)
{
    if (TimerTransitionTime <= 0)
        return;
    TimerTransitionTime = std::max(0.0f, TimerTransitionTime - deltaTime);
    // Track sets the timer and this divisor to the same value, so a timer it started never divides
    // by 0. Going from 0.5 to 0.1 over 2 s, with 0.5 s left the share is 0.25 and the smoothing
    // time 0.1 + 0.4 * 0.25 = 0.2.
    const float remaining = engine::Clamp01(TimerTransitionTime / SmoothTimeTransitionTime);
    SmoothTimeTracking =
        SmoothTimeTrackingTarget + (PreviousSmoothTimeTracking - SmoothTimeTrackingTarget) * remaining;
}

void CameraScript::UpdateFollow(float deltaTime)
{
    const engine::Transform* target = Target.Get();
    engine::Transform* rig = RigRoot();
    if (!target || !FollowAllowed || !rig)
        return;
    // Offset is given in the target's local space, so the followed point turns with the target.
    const engine::Vector3 point = target->TransformPoint(Offset);
    if (SmoothTimeTracking <= 0)
    {
        // Undamped: the rig sits on the point, and a damping that follows starts from rest.
        rig->SetPosition(point);
        Velocity2 = engine::Vector3::Zero();
        return;
    }
    // SmoothDamp reads and updates Velocity2, which must therefore survive between frames.
    rig->SetPosition(engine::SmoothDamp(rig->GetPosition(), point, Velocity2, SmoothTimeTracking, deltaTime));
}

} // namespace run
