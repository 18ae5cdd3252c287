/*
 * Makes an object float, then chase a target, by default the level's chisel, until it is close
 * enough to be collected. StartMagnet waits, then ActiveMagnet enters Levitate; Update moves on to
 * Attracted after kLevitateSeconds, and in both states speeds the object up, scales it and steers
 * it. On arrival DeActivateMagnet hides the object instead of destroying it, and OnEnable prepares
 * it for another use. Outside the cohort m_AbActif is false and none of this runs.
 */
#include "course/pickups/MagnetCollectable.h"

#include "course/level/LevelManagerScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/AnimationCurve.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/TrailRenderer.h"
#include "run/chisel/ChiselScript.h"
#include "run/fx/FxManager.h"
#include "sdk/config/CohortNames.h"

#include <algorithm>

namespace course
{

ENGINE_REGISTER_TYPE(MagnetCollectable, "course.MagnetCollectable")
{
    type.Field("m_ColorStart", &MagnetCollectable::m_ColorStart)
        .Field("m_ColorEnd", &MagnetCollectable::m_ColorEnd)
        .Field("m_TrailMaterial", &MagnetCollectable::m_TrailMaterial)
        .Field("m_CollectionSqrDistance", &MagnetCollectable::m_CollectionSqrDistance)
        .Field("m_StartShrinkSqrDistance", &MagnetCollectable::m_StartShrinkSqrDistance);
}

namespace
{

constexpr int kTrailCornerVertices = 14;
constexpr float kTrailSeconds = 0.23f;
constexpr float kTrailMinVertexDistance = 0.03f;
constexpr float kTrailStartWidth = 0.2f;
constexpr float kAimRise = 2;
constexpr float kAimLead = 2;
constexpr float kVelocityKeep = 0.2f;
const engine::Vector3 kLaunchForce{10, 10, 10};

engine::Transform* ChiselOfLevel()
{
    const LevelManagerScript* levels = LevelManagerScript::Instance();
    run::ChiselScript* chisel = levels ? levels->ChiselGroup() : nullptr;
    return chisel ? &chisel->GetTransform() : nullptr;
}

} // namespace

void MagnetCollectable::Awake()
{
    m_Rigidbody = GetComponent<engine::Rigidbody>();
    for (engine::Collider* collider : GetGameObject().GetComponentsInChildren<engine::Collider>(true))
        m_Colliders.emplace_back(collider);
    m_AbActif = sdk::IsPlayerCohort(sdk::CohortNames::kMagnetWrecks);
    // Taken once, before Shrink can alter it: later resets and the shrinking itself all work from
    // this scale.
    m_OriginalScale = GetTransform().GetLocalScale();
    m_Target = ChiselOfLevel();
}

void MagnetCollectable::OnEnable()
{
    if (!m_AbActif)
        return;
    State = MagnetState::Waiting;
    if (engine::Rigidbody* body = m_Rigidbody.Get())
        body->SetUseGravity(true);
    // Together with the gravity above, this reverses what ActiveMagnet switched off, so an object
    // shown again falls and collides.
    EnableColliders(true);
    SetSpeed(kStartSpeed);
    GetTransform().SetLocalScale(m_OriginalScale);
}

void MagnetCollectable::SetSpeed(float speed)
{
    m_Speed = std::clamp(speed, 0.0f, kMaxSpeed);
}

float MagnetCollectable::TimeSinceStart() const
{
    return static_cast<float>(engine::Time::GameTime() - m_MagnetStartTimer);
}

void MagnetCollectable::StartMagnet(float delay, engine::Transform* target)
{
    if (!m_AbActif)
        return;
    if (target)
        m_Target = target;
    // A second call during the wait replaces the first, so the delay starts over and the magnet is
    // activated once.
    StopRoutine(m_StartRoutine);
    m_StartRoutine = StartRoutine(ActiveMagnetAfter(delay));
}

engine::Routine MagnetCollectable::ActiveMagnetAfter(float delay)
{
    co_await engine::WaitForSeconds(delay);
    m_StartRoutine = {};
    ActiveMagnet();
}

void MagnetCollectable::ActiveMagnet()
{
    if (!m_AbActif)
        return;
    if (!m_Target)
        m_Target = ChiselOfLevel();
    AddTrail();
    State = MagnetState::Levitate;
    EnableColliders(false);
    m_MagnetStartTimer = engine::Time::GameTime();
    if (engine::Rigidbody* body = m_Rigidbody.Get())
    {
        body->SetUseGravity(false);
        body->SetVelocity(engine::Vector3::Zero());
        body->AddForce(kLaunchForce);
    }
}

void MagnetCollectable::AddTrail()
{
    // A trail still there from an earlier activation is reused and set up again.
    engine::TrailRenderer* trail = m_TrailRenderer.Get();
    if (!trail)
        trail = GetGameObject().AddComponent<engine::TrailRenderer>();
    m_TrailRenderer = trail;
    trail->SetNumCornerVertices(kTrailCornerVertices);
    trail->SetTime(kTrailSeconds);
    trail->SetMinVertexDistance(kTrailMinVertexDistance);
    trail->SetStartColor(m_ColorStart);
    trail->SetEndColor(m_ColorEnd);
    trail->SetWidthCurve(engine::AnimationCurve{{0, kTrailStartWidth, 1, -1}, {1, 0, 0, 0}});
    if (m_TrailMaterial)
        trail->SetSharedMaterial(m_TrailMaterial);
}

void MagnetCollectable::DeActivateMagnet()
{
    State = MagnetState::Waiting;
    if (engine::Rigidbody* body = m_Rigidbody.Get())
        body->SetVelocity(engine::Vector3::Zero());
    if (engine::TrailRenderer* trail = m_TrailRenderer.Get())
        engine::Runtime::Destroy(trail);
    // Cleared along with the destruction, so that the next AddTrail adds a new trail and does not
    // pick up the one being destroyed.
    m_TrailRenderer = {};
    engine::Transform& transform = GetTransform();
    transform.SetLocalScale(m_OriginalScale);
    GetGameObject().SetActive(false);
    if (run::FxManager* fx = run::FxManager::Instance())
        fx->CollectWreckFx(transform.GetPosition());
}

void MagnetCollectable::EnableColliders(bool enable)
{
    for (const engine::Handle<engine::Collider>& handle : m_Colliders)
        if (engine::Collider* collider = handle.Get())
            collider->SetEnabled(enable);
}

void MagnetCollectable::Update()
{
    if (!m_AbActif || State == MagnetState::Waiting)
        return;
    if (TimeSinceStart() > kLevitateSeconds)
        State = MagnetState::Attracted;
    SetSpeed(m_Speed + kAcceleration * static_cast<float>(engine::Time::DeltaTime()));
    const engine::Transform* target = m_Target.Get();
    // The speed has grown by now, so it keeps building up while there is no target; the velocity
    // is left as it is.
    if (!target)
        return;
    const engine::Vector3 targetPosition = target->GetPosition();
    const engine::Vector3 toAim = ToAimPoint(targetPosition);
    const float sqrDistance = toAim.SqrMagnitude();
    // Closeness counts only in Attracted: an object levitating right beside the target finishes
    // its float first.
    if (sqrDistance < m_CollectionSqrDistance && State == MagnetState::Attracted)
    {
        // Collected: it takes no further steering in this frame.
        DeActivateMagnet();
        return;
    }
    Shrink(sqrDistance);
    Steer(toAim, targetPosition);
}

// The object's own reference point lies kAimLead in front of it along world z. In Attracted the
// two leads cancel, so it heads for 2 units above the target. In Levitate they add up to 4 units
// backwards: with object and target both at (0, 0, 10) the result is (0, 2, -4), against (0, 2, 0)
// once attracted.
engine::Vector3 MagnetCollectable::ToAimPoint(const engine::Vector3& target) const
{
    const engine::Vector3 forward = engine::Vector3::Forward();
    const float lead = State == MagnetState::Levitate ? -kAimLead : kAimLead;
    const engine::Vector3 aim = target + engine::Vector3::Up() * kAimRise + forward * lead;
    return aim - (GetTransform().GetPosition() + forward * kAimLead);
}

// Blends from the original scale at m_StartShrinkSqrDistance or farther to kCollectedScale at
// m_CollectionSqrDistance or nearer. With thresholds of 9 and 1, a squared distance of 5 gives q =
// 0.5 and k = 0.5, halfway between the scales. The start threshold has to be the larger one, or
// the fraction loses its meaning.
void MagnetCollectable::Shrink(float sqrDistance)
{
    const float q =
        (sqrDistance - m_CollectionSqrDistance) / (m_StartShrinkSqrDistance - m_CollectionSqrDistance);
    const float k = q < 0 ? 1 : 1 - std::min(q, 1.0f);
    const engine::Vector3 collected{kCollectedScale, kCollectedScale, kCollectedScale};
    GetTransform().SetLocalScale(m_OriginalScale + (collected - m_OriginalScale) * k);
}

void MagnetCollectable::Steer(const engine::Vector3& toAim, const engine::Vector3& target)
{
    engine::Rigidbody* body = m_Rigidbody.Get();
    if (!body)
        return;
    // A fifth of the current velocity is mixed into the unit pull, which rounds off the turns.
    // With a pull of (0, 0, 1) and a velocity of (5, 0, 0) the sum is (1, 0, 1), a 45 degree turn.
    // The faster the object, the more its old course weighs.
    const engine::Vector3 direction = (toAim.Normalized() + body->GetVelocity() * kVelocityKeep).Normalized();
    const bool ahead = GetTransform().GetPosition().z > target.z;
    // An object not ahead of the target in z gets kCatchUpSpeed on top; this extra is outside the
    // kMaxSpeed clamp, which covers m_Speed alone.
    body->SetVelocity(direction * (ahead ? m_Speed : m_Speed + kCatchUpSpeed));
}

} // namespace course
