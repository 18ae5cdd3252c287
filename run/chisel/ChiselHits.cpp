/*
 * Settles what the chisel's front runs into, and carries out breaking, hiding, showing and
 * reviving it along with its speed and cut effects. Front contacts are gathered during a physics
 * step and contested nearest first when it ends; a lost contest is absorbed by invincibility, then
 * the shield, then a spare life, and otherwise raises the lose event. The m_IsBroken flag ties
 * this together: BreakChisel sets it at once, contests stop while it holds, and ShowChisel or
 * Revive clears it.
 */
#include "run/chisel/ChiselScript.h"

#include "course/level/Objective.h"
#include "course/obstacles/PathObjectScript.h"
#include "course/path/Section.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "foundation/kit/MyLib.h"
#include "foundation/kit/VibrationsScript.h"
#include "run/ambience/SoundManager.h"
#include "run/breaking/IBreakable.h"
#include "run/chisel/ChiselColliderScript.h"
#include "run/chisel/ChiselLivesManager.h"
#include "run/fx/CutParticlesScript.h"
#include "run/fx/SpeedWaveScript.h"
#include "run/skins/Skin.h"
#include "run/skins/SkinController.h"

#include <algorithm>
#include <limits>

namespace run
{

using foundation::HapticTypes;

namespace
{

// A lost contest: the camera's shake, the haptic's hold, the lift and the slow-down.
constexpr float kLossShakeSeconds = 1.2f;
constexpr float kLossHapticWait = 0.5f;
constexpr float kLossLiftLock = 0.5f;
constexpr float kLossLiftSmoothTime = 0.05f;
constexpr float kLossSlowDown = 1;

constexpr float kShowSeconds = 0.25f;
constexpr float kReviveAhead = 1;
constexpr double kSpeedEffectLifetime = 2;
constexpr float kFloorRayLength = 10;
constexpr float kCutParticlesWidth = 1;

// The world centre of a collider.
engine::Vector3 CentreOf(const engine::Collider& collider)
{
    return collider.GetTransform().TransformPoint(collider.GetCenter());
}

// What the chisel's front contests on `collider`'s object: its path object, when that path object is also
// breakable; nullptr otherwise. Rolls, targets and chests are no path objects: the front never contests them.
course::PathObjectScript* ContestedBy(const engine::Collider& collider)
{
    course::PathObjectScript* pathObject = collider.GetGameObject().GetComponent<course::PathObjectScript>();
    return dynamic_cast<IBreakable*>(pathObject) ? pathObject : nullptr;
}

} // namespace

void ChiselScript::OnFrontCollision(engine::Collider& other)
{
    if (m_IsBroken)
        return;
    m_FrontHits.emplace_back(&other);
    if (!m_FrontHitsRoutine)
        m_FrontHitsRoutine = StartRoutine(ContestFrontHitsAtStepEnd());
}

// Contests the gathered contacts together once the physics step is over, because the order in
// which they were reported does not tell which obstacle the chisel meets first.
engine::Routine ChiselScript::ContestFrontHitsAtStepEnd()
{
    co_await engine::WaitForPhysicsStep();
    // Cleared before the contests, and the list swapped out, so that a contact reported meanwhile
    // starts a fresh routine and does not disturb the loop below.
    m_FrontHitsRoutine = {};
    std::vector<engine::Handle<engine::Collider>> hits;
    hits.swap(m_FrontHits);
    const ChiselColliderScript* front = m_FrontCollider.Get();
    const engine::Collider* frontCollider = front ? front->HisCollider() : nullptr;
    const engine::Vector3 origin = frontCollider ? CentreOf(*frontCollider) : BladePosition();
    const auto distance = [&](const engine::Handle<engine::Collider>& hit)
    { return hit ? (CentreOf(*hit) - origin).Magnitude() : std::numeric_limits<float>::infinity(); };
    // With obstacles at 0.4 and 1.2 units, the one at 0.4 is contested first; if that breaks the
    // chisel, the one at 1.2 is left alone. Equal distances keep the order of arrival, and
    // destroyed colliders go last.
    std::ranges::stable_sort(hits, {}, distance);
    for (const engine::Handle<engine::Collider>& hit : hits)
    {
        if (m_IsBroken)
            break;
        // An obstacle broken in the same step (by the roll ahead of the blade) has switched its trigger off:
        // nothing stands there any more.
        if (!hit || !hit->IsEnabled())
            continue;
        if (course::PathObjectScript* obstacle = ContestedBy(*hit))
            ContestFrontHit(*obstacle);
    }
}

// The obstacle must be breakable, as ContestedBy has checked: a dynamic_cast to a reference throws
// when it fails. TryBreak decides the contest, and a false result makes it a loss.
void ChiselScript::ContestFrontHit(course::PathObjectScript& pathObject)
{
    if (!TryBreak(dynamic_cast<IBreakable&>(pathObject)))
        LoseFrontContest(pathObject);
}

// The shake, the haptic, the lift and the slow-down come with every loss, even one that
// invincibility or the shield absorbs. In those two cases the obstacle breaks and the chisel stays
// whole.
void ChiselScript::LoseFrontContest(course::PathObjectScript& pathObject)
{
    IBreakable& obstacle = dynamic_cast<IBreakable&>(pathObject);
    ShakeCamera(kLossShakeSeconds);
    Vibrate(HapticTypes::Warning, kLossHapticWait);
    ChiselUp(kLossLiftLock, kLossLiftSmoothTime);
    // SetSpeed clamps the result: with the default limits of 12 and 18, a speed of 15 drops to 14
    // and one of 12.5 to 12. A locked speed does not change.
    SetSpeed(Speed - kLossSlowDown);
    if (InvincibilityON())
    {
        obstacle.Break(*this);
        return;
    }
    if (Links.ShieldActivated && Links.ShieldActivated())
    {
        obstacle.Break(*this);
        if (Links.UseShield)
            Links.UseShield();
        return;
    }
    // Breaking comes before the life is used: it sets m_IsBroken at once, and UseLife then calls
    // ShowChisel, which clears the flag again.
    BreakChisel(0, 0);
    if (ChiselLivesManager* lives = ChiselLivesManager::Instance(); lives && lives->LivesCount() >= 1)
    {
        lives->UseLife();
        return;
    }
    course::Objective::NotifyLose.Raise(pathObject.EndPos());
}

// Keeps the later of the two stop times, so a short grant never cuts a long one: 2 s granted at 10
// gives 12, and 1 s granted at 10.5 still leaves 12.
void ChiselScript::StartInvincibility(float duration)
{
    InvincibilityStopTime =
        std::max(InvincibilityStopTime, static_cast<float>(engine::Time::GameTime() + duration));
}

void ChiselScript::StopInvincibility()
{
    InvincibilityStopTime = 0;
}

void ChiselScript::BreakChisel(float delay, float force)
{
    m_IsBroken = true;
    StartRoutine(BreakChiselAfter(delay, force));
}

engine::Routine ChiselScript::BreakChiselAfter(float delay, float force)
{
    if (delay > 0)
        co_await engine::WaitForSeconds(delay);
    BreakSpiral();
    if (Skin* skin = m_SkinController ? m_SkinController->ActiveSkin() : nullptr)
        skin->BreakChisel(force);
    if (SoundManager* sounds = SoundManager::Instance())
        sounds->PlaySound(Sounds::CHISEL_DESTRUCTION, GetTransform().GetPosition(), 1, 1);
    if (SkinController* skins = m_SkinController.Get())
        skins->RagdollHand();
    HideChisel(0, 0);
    ResetLocalPosition();
}

void ChiselScript::HideChisel(float delay, float smoothTime)
{
    StartRoutine(HideChiselAfter(delay, smoothTime));
}

engine::Routine ChiselScript::HideChiselAfter(float delay, float smoothTime)
{
    co_await engine::WaitForSeconds(delay);
    if (SkinContainer)
        foundation::MyLib::ScaleObject(SkinContainer->GetTransform(), engine::Vector3::Zero(), smoothTime, 0);
    // The colliders go off as soon as the delay is over, even if the skin is still shrinking over
    // smoothTime.
    SetCollidersEnabled(false);
    StopCutParticles();
}

void ChiselScript::ShowChisel(float delay)
{
    StartRoutine(ShowChiselAfter(delay));
}

engine::Routine ChiselScript::ShowChiselAfter(float delay)
{
    co_await engine::WaitForSeconds(delay);
    if (SkinContainer)
        foundation::MyLib::ScaleObject(SkinContainer->GetTransform(), engine::Vector3::One(), kShowSeconds,
                                       0);
    // The chisel can hit things again as soon as the skin starts to grow, not when its 0.25 s are
    // over.
    SetCollidersEnabled(true);
    m_IsBroken = false;
}

void ChiselScript::SetCollidersEnabled(bool enabled)
{
    if (engine::Collider* blade = Chisel ? Chisel->GetComponent<engine::Collider>() : nullptr)
        blade->SetEnabled(enabled);
    if (engine::Collider* front = m_FrontCollider ? m_FrontCollider->HisCollider() : nullptr)
        front->SetEnabled(enabled);
}

void ChiselScript::Revive(float pos)
{
    engine::Transform& root = GetTransform();
    const engine::Vector3 position = root.GetPosition();
    root.SetPosition({position.x, position.y, pos + kReviveAhead});
    StopMoving = false;
    m_IsBroken = false;
    if (SkinController* skins = m_SkinController.Get())
    {
        skins->InitDefaultSkin();
        skins->RefreshSkin();
    }
}

void ChiselScript::StartSpeedWave()
{
    if (CurrentSpeedWave)
        return;
    engine::GameObject* wave = SpeedWaveRef.Instantiate(&GetTransform());
    if (!wave)
        return;
    CurrentSpeedWave = wave;
    if (SpeedWaveScript* script = wave->GetComponent<SpeedWaveScript>())
        script->Load(BladeTransform());
}

// The handle is emptied at once while the object lives 2 s longer, so StartSpeedWave can make a
// new wave while the old one is still there.
void ChiselScript::StopSpeedWave()
{
    engine::GameObject* wave = CurrentSpeedWave.Get();
    if (!wave)
        return;
    if (SpeedWaveScript* script = wave->GetComponent<SpeedWaveScript>())
        script->UnLoad();
    engine::Runtime::Destroy(wave, kSpeedEffectLifetime);
    CurrentSpeedWave = {};
}

void ChiselScript::StartSpeedTrails()
{
    if (CurrentSpeedTrails)
        return;
    if (engine::GameObject* trails = SpeedTrailsRef.Instantiate(BladeTransform()))
        CurrentSpeedTrails = trails;
}

void ChiselScript::StopSpeedTrails()
{
    engine::GameObject* trails = CurrentSpeedTrails.Get();
    if (!trails)
        return;
    // Detached, the trails stop travelling with the blade for their last 2 s; the wave, by
    // contrast, keeps its parent.
    trails->GetTransform().SetParent(nullptr, true);
    engine::Runtime::Destroy(trails, kSpeedEffectLifetime);
    CurrentSpeedTrails = {};
}

void ChiselScript::StartCutParticles()
{
    if (CutParticlesScript* particles = CutParticles.Get(); particles && !InFinishMode())
        particles->PlayParticles(kCutParticlesWidth);
}

void ChiselScript::StopCutParticles()
{
    if (CutParticlesScript* particles = CutParticles.Get())
        particles->StopParticles();
}

bool ChiselScript::IsParticlesPlaying() const
{
    const CutParticlesScript* particles = CutParticles.Get();
    return particles && particles->GetCurrentStatus() != DiggingParticleStatus::OFF;
}

// A section under the blade counts as floor whatever the position; otherwise a ray of 10 units
// straight down must hit something on the given layers.
bool ChiselScript::IsOnFloor(const engine::Vector3& position, int layerMask) const
{
    if (CurrentSection)
        return true;
    return engine::Physics::Raycast(position, -engine::Vector3::Up(), kFloorRayLength,
                                    static_cast<uint32_t>(layerMask))
        .has_value();
}

} // namespace run
