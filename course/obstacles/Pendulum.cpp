/*
 * Drives a weight by forces alone: Start sizes the pendulum and schedules one launch, then
 * FixedUpdate pulls the weight down and adds a second push while it falls. Delayed steps run as
 * routines that look the weight up again after their wait. Break swaps the intact model for the
 * broken one and hands the weight's velocity to the pieces; the Broken flag then stops further
 * breaks and the second push. The chosen mode matters beyond the launch, since LaunchVelocity may
 * clear the sustain force that FixedUpdate reads.
 */
#include "course/obstacles/Pendulum.h"

#include "course/level/LevelManagerScript.h"
#include "course/obstacles/ObstacleReactions.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/SystemInfo.h"
#include "run/breaking/Breaker.h"
#include "run/chisel/ChiselScript.h"
#include "run/roll/SpiralScrit.h"

#include <cmath>

namespace course
{

ENGINE_REGISTER_TYPE(Pendulum, "course.Pendulum")
{
    type.Implements<run::IBreakable>()
        .Field("RandomScale", &Pendulum::RandomScale)
        .Field("ScaleFactor", &Pendulum::ScaleFactor)
        .Field("PendulumMode", &Pendulum::PendulumMode)
        .Field("Delay", &Pendulum::Delay)
        .Field("RandomDelay", &Pendulum::RandomDelay)
        .Field("Sens", &Pendulum::Sens)
        .Field("TargetUnbroken", &Pendulum::TargetUnbroken)
        .Field("TargetBroken", &Pendulum::TargetBroken)
        .Field("TargetRB", &Pendulum::TargetRB)
        .Field("Rope", &Pendulum::Rope)
        .Field("RopeAttach", &Pendulum::RopeAttach)
        .Field("TargetExplosionRef", &Pendulum::TargetExplosionRef)
        .Field("SustainedOscillationForce", &Pendulum::SustainedOscillationForce)
        .Field("InitVelocity", &Pendulum::InitVelocity)
        .Field("Gravity", &Pendulum::Gravity)
        .Field("InitScale", &Pendulum::InitScale);
}

namespace
{

constexpr int kResistance = 2;
constexpr float kMinRandomScale = 0.5f;
constexpr float kInterpolationDelay = 2;
constexpr float kMinIdlePush = 0.25f;
constexpr float kMaxIdlePush = 1;

// `rope / ratio` axis by axis; an axis whose ratio is 0 or not finite keeps the rope's scale.
engine::Vector3 DivideKeepingSize(engine::Vector3 rope, const engine::Vector3& ratio)
{
    // A ratio of 0 comes from a new scale of 0, and an infinite or NaN one from a previous scale
    // of 0; dividing by either would spoil the rope's scale for good.
    for (int axis = 0; axis < 3; ++axis)
        if (ratio[axis] != 0 && std::isfinite(ratio[axis]))
            rope[axis] /= ratio[axis];
    return rope;
}

// The body of `breaker` when it is a roll; null for any other breaker.
const engine::Rigidbody* RollBody(const run::Breaker& breaker)
{
    // The cast is the type test that IsForceBreaker and IsFreeRoll share: a non-null result proves
    // that the breaker is a SpiralScrit.
    const auto* roll = dynamic_cast<const run::SpiralScrit*>(&breaker);
    return roll ? roll->SpiralRB() : nullptr;
}

} // namespace

// PreviousScale must hold the placed scale before Start runs, because SetTargetScale divides by it
// to find how much the pendulum grew or shrank.
void Pendulum::Awake()
{
    PathObjectScript::Awake();
    PreviousScale = GetTransform().GetLocalScale();
    m_Resistance = kResistance;
}

// Scaling comes first, so the pendulum has its final size before it moves. The launch and the
// interpolation change wait independently: with a Delay of 1 the weight is launched at 1 s at the
// latest, and its interpolation changes at 2 s.
void Pendulum::Start()
{
    if (RandomScale)
        SetTargetScale(engine::Random::Range(kMinRandomScale, ScaleFactor));
    SetInterpolation(engine::RigidbodyInterpolation::Interpolate, kInterpolationDelay);
    const engine::Vector3 launch = LaunchVelocity();
    // Sens multiplies the launch and is not reduced to a sign: with InitVelocity 10 on the x axis,
    // −1 launches at −10 and 2 launches at 20.
    const int sens = Sens != 0 ? Sens : (engine::Random::Range(0, 2) == 0 ? -1 : 1);
    const float delay = RandomDelay ? engine::Random::Range(0.0f, Delay) : Delay;
    GiveInitVelocity(launch * static_cast<float>(sens), delay);
}

// Not a plain getter: for IDLE and FIXED it overwrites the configured SustainedOscillationForce
// with 0, so that FixedUpdate applies gravity alone and adds no energy to the swing.
engine::Vector3 Pendulum::LaunchVelocity()
{
    switch (PendulumMode)
    {
    case PendulumType::Xaxis:
        return engine::Vector3::Right() * InitVelocity;
    case PendulumType::Zaxis:
        return engine::Vector3::Forward() * InitVelocity;
    case PendulumType::IDLE:
        SustainedOscillationForce = 0;
        return engine::Vector3::Right() * engine::Random::Range(kMinIdlePush, kMaxIdlePush);
    case PendulumType::FIXED:
        break;
    }
    // FIXED ends here, and so would a stored mode outside the four values: no launch and no
    // sustain.
    SustainedOscillationForce = 0;
    return engine::Vector3::Zero();
}

void Pendulum::Update()
{
    // The space bar breaks the pendulum at once, a check for debug builds only.
    if (!engine::SystemInfo::IsDebugBuild() || !engine::Input::GetKeyDown(engine::KeyCode::Space))
        return;
    if (LevelManagerScript* levels = LevelManagerScript::Instance())
        if (run::ChiselScript* chisel = levels->ChiselGroup())
            Break(*chisel);
}

void Pendulum::FixedUpdate()
{
    engine::Rigidbody* body = TargetRB.Get();
    if (!body)
        return;
    // Acceleration mode makes the pull independent of the weight's mass. With the default values
    // the weight gets 30 units/s² on the way up and 30 + 1 = 31 on the way down; that difference
    // makes up for lost swing. Gravity goes on after a break, the extra push does not.
    body->AddForce(engine::Vector3::Down() * Gravity, engine::ForceMode::Acceleration);
    if (body->GetVelocity().y < 0 && !Broken)
        body->AddForce(engine::Vector3::Down() * SustainedOscillationForce, engine::ForceMode::Acceleration);
}

// Can be called repeatedly: each call compensates the rope for the change since the last one,
// which is why PreviousScale is updated at the end. Without a rope or attach point it returns
// before touching anything, so the scale and PreviousScale stay in step.
void Pendulum::SetTargetScale(float newScaleFactor)
{
    engine::GameObject* rope = Rope.Get();
    const engine::GameObject* attach = RopeAttach.Get();
    if (!rope || !attach)
        return;
    const engine::Vector3 newScale = InitScale * newScaleFactor;
    GetTransform().SetLocalScale(newScale);
    engine::Transform& ropeTransform = rope->GetTransform();
    // Read after the pendulum has been rescaled, so the rope is put where the attach point is now.
    ropeTransform.SetPosition(attach->GetTransform().GetPosition());
    const engine::Vector3 ratio(newScale.x / PreviousScale.x, newScale.y / PreviousScale.y,
                                newScale.z / PreviousScale.z);
    // Going from 0.18 to 0.09 gives a ratio of 0.5, so a rope scale of 1 becomes 2, and 0.5 × 2
    // leaves the rope its former size.
    ropeTransform.SetLocalScale(DivideKeepingSize(ropeTransform.GetLocalScale(), ratio));
    PreviousScale = newScale;
}

void Pendulum::SetInterpolation(engine::RigidbodyInterpolation newMode, float delay)
{
    StartRoutine(InterpolationAfter(newMode, delay));
}

void Pendulum::GiveInitVelocity(const engine::Vector3& velocity, float delay)
{
    StartRoutine(VelocityChangeAfter(velocity, delay));
}

engine::Routine Pendulum::InterpolationAfter(engine::RigidbodyInterpolation mode, float delay)
{
    co_await engine::WaitForSeconds(delay);
    // Resolved after the wait, not before: the weight may have gone in the meantime, and then
    // nothing is done.
    if (engine::Rigidbody* body = TargetRB.Get())
        body->SetInterpolation(mode);
}

// The velocity is taken by value because the routine outlives its caller; a reference to the
// temporary built in Start would dangle once the wait begins.
engine::Routine Pendulum::VelocityChangeAfter(engine::Vector3 velocity, float delay)
{
    co_await engine::WaitForSeconds(delay);
    if (engine::Rigidbody* body = TargetRB.Get())
        body->AddForce(velocity, engine::ForceMode::VelocityChange);
}

void Pendulum::CreateExplosionEffect()
{
    ObstacleReactions::BreakEffect(GetTransform(), TargetExplosionRef);
}

// The kinematic state separates the two kinds of roll: kinematic means force breaker here,
// non-kinematic is what IsFreeRoll requires, so no roll satisfies both at the same moment.
bool Pendulum::IsForceBreaker(const run::Breaker& breaker) const
{
    const engine::Rigidbody* body = RollBody(breaker);
    return body && body->IsKinematic();
}

bool Pendulum::IsFreeRoll(const run::Breaker& breaker)
{
    const engine::Rigidbody* body = RollBody(breaker);
    // The static cast relies on the non-null body tested first, which only a SpiralScrit can give.
    return body && !body->IsKinematic() && !static_cast<const run::SpiralScrit&>(breaker).BrokenByObstacle();
}

void Pendulum::Break(run::Breaker& breaker)
{
    if (Broken)
        return;
    ShowBrokenModel();
    if (engine::Collider* collider = GetComponent<engine::Collider>())
        collider->SetEnabled(false);
    ObstacleReactions::BreakHaptic();
    CreateExplosionEffect();
    // Model, haptic and effect follow whatever the breaker; the break event and the sound are kept
    // for a free roll, so a held roll breaks the pendulum without raising OnBreak.
    if (IsFreeRoll(breaker))
    {
        run::Breaker::OnBreak.Raise(breaker, *this);
        ObstacleReactions::BreakSound(GetTransform().GetPosition());
    }
    Broken = true;
}

void Pendulum::ShowBrokenModel()
{
    if (engine::GameObject* unbroken = TargetUnbroken.Get())
        unbroken->SetActive(false);
    engine::GameObject* broken = TargetBroken.Get();
    if (!broken)
        return;
    broken->SetActive(true);
    // Moved beside the pendulum with its world pose kept, so the pieces no longer follow the
    // pendulum's own transform.
    broken->GetTransform().SetParent(GetTransform().GetParent(), true);
    const engine::Rigidbody* weight = TargetRB.Get();
    // Without a weight the velocity is zero and the pieces simply drop from rest.
    const engine::Vector3 velocity = weight ? weight->GetVelocity() : engine::Vector3::Zero();
    for (engine::Rigidbody* piece : broken->GetComponentsInChildren<engine::Rigidbody>())
        piece->AddForce(velocity, engine::ForceMode::VelocityChange);
}

} // namespace course
