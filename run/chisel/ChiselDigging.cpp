/*
 * Cuts a roll of wood while the blade is down and throws it when the cut ends. UpdateDigging
 * records the blade's path in the sections, starts a roll once the blade is in wood and breaks it
 * when no section is left. FormSpiral lengthens the roll and drives ticks, multiplicator, speed,
 * points and fever loading from that length. BreakSpiral discards a roll too short to have a
 * surface and hands others to ThrowSpiral, which gives them to physics. CurrentSpiral links these
 * steps: CreateSpiral sets it, and both ways of ending a roll clear it.
 */
#include "run/chisel/ChiselScript.h"

#include "course/level/LevelManagerScript.h"
#include "course/path/Section.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/MathFunctions.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "foundation/kit/VibrationsScript.h"
#include "run/ambience/SoundManager.h"
#include "run/ambience/TimeManager.h"
#include "run/behaviours/Floater.h"
#include "run/behaviours/InterpolateOnFirstFrame.h"
#include "run/camera/CameraScript.h"
#include "run/flow/GameScript.h"
#include "run/fx/FxManager.h"
#include "run/gameplay/FeverEffectScript.h"
#include "run/gameplay/GameplayManager.h"
#include "run/roll/SpiralMesh.h"
#include "run/roll/SpiralScrit.h"
#include "run/score/MultiplicatorScript.h"
#include "run/score/TrackerManager.h"

#include <algorithm>
#include <cmath>

namespace run
{

using foundation::HapticTypes;

namespace
{

// A dig point this far above the blade marks the wood as not cut there.
constexpr float kUncutRaise = 10;
// Entering a section more than this far past its start leaves its start uncut.
constexpr float kLateEntry = 0.5f;
constexpr float kControlSmoothTime = 0.05f;

// Rolls started after the finish line in the "SlowMotion" cohort: factor, seconds.
constexpr float kFinishSlowMotionFactor = 0.5f;
constexpr float kFinishSlowMotionSeconds = 2;
// A roll starts narrow and widens when it becomes big; the pulse of a roll becoming big.
const engine::Vector3 kNarrowSpiralScale{0.3f, 1, 1};
constexpr float kThickerScaleX = 1.3f;
constexpr float kThickerGrowSeconds = 0.25f;
constexpr float kThickerBackSeconds = 0.15f;

// A cut thicker than kWrongDigDepth x m + kWrongDigMargin before the roll reaches kWrongDigLenght is a
// wrong dig (m: the SPIRAL_SIZE multiplier).
constexpr float kWrongDigLenght = 1;
constexpr float kWrongDigDepth = 0.1f;
constexpr float kWrongDigMargin = 0.1f;
constexpr float kWrongDigShakeSeconds = 1.1f;
constexpr float kWrongDigHapticWait = 0.2f;

// The tick: spacing from kTickSpacingStart down to 1 at kTickFullLenght, pitch from 1 up to 3.
constexpr float kTickSpacingStart = 4;
constexpr float kTickFullLenght = 100;
constexpr float kTickPitchTop = 3;

// The throw.
constexpr double kBigSpiralLifetime = 10;
constexpr double kSpiralLifetime = 5;
constexpr float kMassPerRadius = 2.5f;
constexpr float kThrowUp = 6;
constexpr float kThrowForward = 10;
constexpr float kTurningLogThrowForward = 30;
// A roll whose curve gives no radius would be thrown with an infinite spin and no mass.
constexpr float kMinThrowRadius = 0.01f;
constexpr float kCoinsPerLenght = 0.25f;
constexpr float kCoinsRise = 2;
constexpr float kFinishCameraSmoothTime = 0.5f;

// The fever.
constexpr double kFeverEffectExtraLifetime = 2;
constexpr double kCancelledFeverEffectLifetime = 3;

// The run statistics' current record; nullptr without a tracker or before its Init.
RunData* CurrentRunData()
{
    const TrackerManager* tracker = TrackerManager::Instance();
    return tracker ? tracker->CurrentRunData().get() : nullptr;
}

// Without a level manager the run counts as level 1.
int LevelIndex()
{
    course::LevelManagerScript* levels = course::LevelManagerScript::Instance();
    return levels ? levels->CurrentLevelIndex() : 1;
}

bool IsBonusLevel()
{
    const course::LevelManagerScript* levels = course::LevelManagerScript::Instance();
    return levels && levels->IsBonusLevel();
}

bool IsBossLevel()
{
    const course::LevelManagerScript* levels = course::LevelManagerScript::Instance();
    return levels && levels->IsBossLevel();
}

// A section begins at its object's world z and reaches Lenght further along z.
float SectionStart(const course::Section& section)
{
    return section.GetTransform().GetPosition().z;
}

} // namespace

bool ChiselScript::InFinishMode()
{
    const GameScript* game = GameScript::Instance();
    return game && game->FinishMode;
}

void ChiselScript::Vibrate(HapticTypes type, float requestWait)
{
    if (foundation::VibrationsScript* vibrations = foundation::VibrationsScript::Instance())
        vibrations->Vibrate(type, requestWait);
}

// Falls linearly with the roll's length: 4 at length 0, 2.5 at 50, and 1 from 100 on, so ticks
// come faster as the roll grows.
float ChiselScript::WoodTickSpacing(float totalLenght)
{
    return kTickSpacingStart - (kTickSpacingStart - 1) * std::min(totalLenght / kTickFullLenght, 1.0f);
}

int ChiselScript::ThrowCoins(float totalLenght)
{
    return engine::RoundToInt(totalLenght * kCoinsPerLenght);
}

// Runs opposite to the spacing: spacing 4 gives pitch 1, spacing 2.5 gives 2, and spacing 1 gives
// 3.
float ChiselScript::WoodTickPitch(float spacing)
{
    return kTickPitchTop - (kTickPitchTop - 1) * std::min((spacing - 1) / (kTickSpacingStart - 1), 1.0f);
}

bool ChiselScript::IsDigging() const
{
    return ChiselIsDown && CurrentSpiral;
}

void ChiselScript::UpdateDigging()
{
    // With the boxing glove the sections get no dig points.
    if (CurrentGameplay() != GameplayType::BOXING_GLOVE)
        AddDigPoints();
    // Creation needs a current section and breaking needs none, so a roll made here is not broken
    // in the same call.
    if (ChiselIsDown && !CurrentSpiral && IsReadyToDig(CurrentSection.Get()))
        CreateSpiral();
    if (CurrentSpiral && !CurrentSection)
        BreakSpiral();
    // Placed last so that the particles follow the roll as the steps above left it.
    if (CurrentSpiral && !IsParticlesPlaying())
        StartCutParticles();
    else if (!CurrentSpiral && IsParticlesPlaying())
        StopCutParticles();
}

void ChiselScript::AddDigPoints()
{
    const engine::Vector3 blade = BladePosition();
    const engine::Vector3 uncut = blade + engine::Vector3::Up() * kUncutRaise;
    if (course::Section* current = CurrentSection.Get())
        current->AddDigPoint(blade);
    // The rest runs only on a change of section, when both the section entered and the one left
    // need a closing or opening point.
    if (CurrentSection == PreviousSection)
        return;
    // For a section starting at z 20, a blade at 20.3 adds its own height, while a blade at 20.6
    // adds a point 10 above it, marking the skipped start as uncut.
    if (course::Section* current = CurrentSection.Get())
        current->AddDigPoint(blade.z > SectionStart(*current) + kLateEntry ? uncut : blade);
    // A section left before its end gets a raised point, so the remainder counts as uncut; one
    // left at or past its end gets the blade's own height.
    if (course::Section* previous = PreviousSection.Get())
        previous->AddDigPoint(blade.z < SectionStart(*previous) + previous->Lenght ? uncut : blade);
}

bool ChiselScript::IsReadyToDig(const course::Section* section) const
{
    if (!section)
        return false;
    const engine::Vector3 blade = BladePosition();
    const engine::Vector3 position = section->GetTransform().GetPosition();
    // Both ends of the section count as inside. DiggingHeight is compared with the blade's world
    // height, not with its height above the section.
    return position.z <= blade.z && blade.z <= position.z + section->Lenght && blade.y <= DiggingHeight &&
           std::abs(blade.x - position.x) <= ToleranceX;
}

void ChiselScript::CreateSpiral()
{
    const bool finishMode = InFinishMode();
    if (finishMode && IsCohort("SlowMotion"))
        if (TimeManager* time = TimeManager::Instance())
            time->StartSlowMotion(kFinishSlowMotionFactor, kFinishSlowMotionSeconds);
    engine::GameObject* object = SpiralRef.Instantiate(BladeTransform());
    SpiralScrit* spiral = object ? object->GetComponent<SpiralScrit>() : nullptr;
    if (!spiral)
    {
        // CurrentSpiral stays empty on this path, so UpdateDigging tries again while the blade is
        // in wood; the flag keeps that from filling the log.
        if (!m_MissingSpiralLogged)
            engine::Log::Error("ChiselScript: the roll template \"{}\" cannot be made or has no SpiralScrit; "
                               "nothing is dug",
                               SpiralRef.Path());
        m_MissingSpiralLogged = true;
        engine::Runtime::Destroy(object);
        return;
    }
    engine::Transform& transform = spiral->GetTransform();
    // These conditions mirror the guard in OnStrongerSpiral, which widens the roll again. If the
    // two differ, a roll can stay at 0.3 of its width. The handler is subscribed only after the
    // scale is set.
    if (m_StrongerSpiralFX && !finishMode && CurrentGameplay() != GameplayType::TURNING_LOG)
        transform.SetLocalScale(kNarrowSpiralScale);
    spiral->OnStrongerSpiral.Subscribe(this, [this](SpiralScrit& big) { OnStrongerSpiral(big); });
    spiral->Section = CurrentSection;
    transform.SetLocalPosition(engine::Vector3::Zero());
    Vibrate(HapticTypes::LightImpact);
    CurrentSpiral = spiral;
    if (RunData* record = CurrentRunData())
        ++record->NbRollsCreated;
}

void ChiselScript::FormSpiral(float thickness, float lenght)
{
    SpiralScrit* spiral = CurrentSpiral.Get();
    const course::Section* section = CurrentSection.Get();
    if (!spiral || !section)
        return;
    // A negative thickness is treated as a cut of no depth.
    thickness = std::max(thickness, 0.0f);
    // With a multiplier of 1 the limit is 0.1 x 1 + 0.1 = 0.2, with 2 it is 0.3. Only a roll
    // shorter than 1 can fail this way, and the failing piece adds no length, points or speed.
    if (spiral->GetTotalLenght() < kWrongDigLenght &&
        thickness > kWrongDigDepth * SpiralSizeMultiplier() + kWrongDigMargin)
    {
        WrongDigging();
        return;
    }
    // Judged before the new piece is added, so a roll that passes BigSpiralLenght in this call
    // becomes big in the next one.
    CheckIsBigSpiral();
    spiral->AddToSpiral(lenght, section->Width, thickness);
    MultiplicatorSpiralLenght += lenght;
    if (MultiplicatorSpiralLenght > IncreaseLenghtMultiplicator)
    {
        // The excess over the threshold is dropped, and one call adds at most one step however
        // long the piece is.
        MultiplicatorSpiralLenght = 0;
        if (MultiplicatorScript* multiplicator = MultiplicatorScript::Instance())
            multiplicator->AddToMultiplicator(1);
    }
    const float totalLenght = spiral->GetTotalLenght();
    TickWhileGrowing(lenght, totalLenght);
    IncreaseSpeed();
    GameScript* game = GameScript::Instance();
    if (game)
        game->AddPoints(lenght);
    if (TrackerManager* tracker = TrackerManager::Instance())
        tracker->SetLargestRoll(static_cast<int>(totalLenght));
    // Bonus levels pay by one of two routes: per piece here when ImproveDiggingParticleABtest is
    // set, otherwise in one sum when the roll is thrown.
    if (game && ImproveDiggingParticleABtest && IsBonusLevel())
        game->AddCoins(lenght);
    MaybeLoadFever(totalLenght);
}

void ChiselScript::TickWhileGrowing(float lenght, float totalLenght)
{
    LenghtVibration += lenght;
    const float spacing = WoodTickSpacing(totalLenght);
    if (LenghtVibration <= spacing)
        return;
    // Restarts from 0 without carrying the excess, so one long piece gives a single tick.
    LenghtVibration = 0;
    Vibrate(HapticTypes::LightImpact);
    if (SoundManager* sounds = SoundManager::Instance())
        sounds->PlaySound(Sounds::WOOD_IMPACT_LIGHT, GetTransform().GetPosition(), 1, WoodTickPitch(spacing));
}

void ChiselScript::MaybeLoadFever(float totalLenght)
{
    // Holds again for each further piece of a long roll; the live FeverEffect checked in
    // StartLoadingFever prevents a second load.
    if (!IsFeverON() && totalLenght > FeverTriggerLength() && LevelIndex() >= StartFeverLevel)
        StartLoadingFever();
}

bool ChiselScript::CheckIsBigSpiral()
{
    SpiralScrit* spiral = CurrentSpiral.Get();
    if (!spiral)
        return false;
    // During a fever even a short roll counts as big.
    if (spiral->GetTotalLenght() > BigSpiralLenght || IsFeverON())
        spiral->SetIsBigSpiral(true);
    else
        spiral->SetIsBigSpiral(false);
    return spiral->IsBigSpiral();
}

void ChiselScript::OnStrongerSpiral(SpiralScrit& spiral)
{
    if (!m_StrongerSpiralFX || InFinishMode() || CurrentGameplay() == GameplayType::TURNING_LOG)
        return;
    Vibrate(HapticTypes::MediumImpact);
    Thicker(spiral);
}

void ChiselScript::Thicker(SpiralScrit& spiral)
{
    engine::Transform& transform = spiral.GetTransform();
    // The width goes from its current value, 0.3 for a narrow roll, up to 1.3 and then back to 1,
    // over 0.4 s in total.
    engine::Tweens::NewSequence()
        .Append(engine::Tweens::ScaleX(transform, kThickerScaleX, kThickerGrowSeconds)
                    .SetEase(engine::Ease::InQuart))
        .Append(engine::Tweens::ScaleX(transform, 1, kThickerBackSeconds).SetEase(engine::Ease::OutQuad))
        .SetTarget(&transform);
}

void ChiselScript::WrongDigging()
{
    const bool forgiving = m_WrongDigMoreForgiving;
    // The forgiving variant costs 0.5 of speed instead of 1 and gives a weaker haptic; the camera
    // shake is the same in both.
    ChiselUp(forgiving ? 0.1f : 0.5f, kControlSmoothTime);
    SetSpeed(Speed - (forgiving ? 0.5f : 1.0f));
    Vibrate(forgiving ? HapticTypes::MediumImpact : HapticTypes::HeavyImpact, kWrongDigHapticWait);
    ShakeCamera(kWrongDigShakeSeconds);
}

void ChiselScript::BreakSpiral()
{
    SpiralScrit* spiral = CurrentSpiral.Get();
    if (!spiral)
        return;
    if (spiral->IsBigSpiral())
        spiral->SetStrength(kThrownBigSpiralStrength);
    const SpiralMesh* mesh = spiral->SpiralMeshComponent();
    // One mesh section has no neighbour to span a surface to, so there is nothing to throw. This
    // exit bypasses the coins, the counter resets and the fever cancellation in ThrowSpiral.
    if (!mesh || mesh->Sections().size() <= 1)
    {
        engine::Runtime::Destroy(&spiral->GetGameObject());
        CurrentSpiral = {};
        return;
    }
    ThrowSpiral(*spiral);
}

void ChiselScript::ThrowSpiral(SpiralScrit& spiral)
{
    engine::GameObject& object = spiral.GetGameObject();
    engine::Transform& transform = spiral.GetTransform();
    transform.SetParent(nullptr, true);
    // CheckIsBigSpiral reads CurrentSpiral, so this has to come before CurrentSpiral is cleared
    // below.
    const bool big = CheckIsBigSpiral();
    engine::Runtime::Destroy(&object, big ? kBigSpiralLifetime : kSpiralLifetime);
    object.SetLayer(big ? kThrownBigSpiralLayer : kThrownSpiralLayer);

    if (engine::MeshCollider* collider = spiral.SpiralMC())
    {
        collider->SetTrigger(false);
        collider->SetEnabled(false);
        collider->SetEnabled(true);
    }
    const float radius = std::max(spiral.GetRadius(), kMinThrowRadius);
    const engine::Transform* blade = BladeTransform();
    // Only the blade's yaw is used; its pitch would tilt the upward part of the throw.
    const float yaw = blade ? blade->GetEulerAngles().y : GetTransform().GetEulerAngles().y;
    const engine::Quaternion turn = engine::Quaternion::Euler(0, yaw, 0);
    const float forward =
        CurrentGameplay() == GameplayType::TURNING_LOG ? kTurningLogThrowForward : kThrowForward;
    const float throwSpeed = Links.SpiralThrowSpeedMultiplier ? Links.SpiralThrowSpeedMultiplier() : 1.0f;
    // Speed is added outside the turn because the run advances along world z. With yaw 0,
    // multiplier 1 and Speed 8 the throw is (0, 6, 18); a yaw of 90 degrees moves the 10 onto x
    // and leaves the 8 on z.
    const engine::Vector3 throwVelocity =
        turn * engine::Vector3{0, kThrowUp, forward * throwSpeed} + engine::Vector3{0, 0, Speed};
    if (engine::Rigidbody* body = spiral.SpiralRB())
    {
        body->SetKinematic(false);
        body->SetMass(radius * kMassPerRadius);
        body->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
        body->AddForce(throwVelocity, engine::ForceMode::VelocityChange);
        // Spin is surface speed over radius, as for a rolling wheel: a forming speed of 10 at
        // radius 0.5 turns at 20 rad/s. The same radius gives a mass of 1.25.
        body->AddTorque(turn * engine::Vector3{FormingSpeed() / radius, 0, 0},
                        engine::ForceMode::VelocityChange);
    }
    // Time left until physics first moves the body: a last step at 1.00 s, a step of 0.02 s and a
    // game time of 1.015 s leave 0.005 s. The position passed on is where the throw velocity
    // carries the roll by then, leaving out gravity.
    const double untilNextStep =
        engine::Time::FixedTime() + engine::Time::FixedDeltaTime() - engine::Time::GameTime();
    object.AddComponent<InterpolateOnFirstFrame>()->Init(
        transform.GetPosition() + throwVelocity * static_cast<float>(untilNextStep), transform.GetRotation(),
        0);
    if (Floater* floater = object.GetComponent<Floater>(); floater && IsBonusLevel())
        floater->ImmersionControl = 0;

    // These counters belong to one roll; left as they are, the next roll would tick and raise the
    // multiplicator too early.
    LenghtVibration = 0;
    MultiplicatorSpiralLenght = 0;
    if (MultiplicatorScript* multiplicator = MultiplicatorScript::Instance())
        multiplicator->ResetMultiplicator();
    if (IsBonusLevel() && !ImproveDiggingParticleABtest)
        PayThrowCoins(spiral);
    // Cleared before the finish-mode branch, whose ChiselUp releases the roll again.
    CurrentSpiral = {};
    if (InFinishMode())
    {
        // The camera starts at the chisel's speed and, with a transition time of 0, takes the new
        // damping at once, so the change of target causes no standstill.
        if (CameraScript* camera = CameraScript::Instance())
            camera->Track(&transform, engine::Vector3::Zero(), kFinishCameraSmoothTime, {0, 0, Speed}, 0);
        StopMoving = true;
        ChiselUp(0, kControlSmoothTime);
    }
    StopLoadingFever();
}

void ChiselScript::PayThrowCoins(const SpiralScrit& spiral)
{
    const int coins = ThrowCoins(spiral.GetTotalLenght());
    if (FxManager* fx = FxManager::Instance())
        fx->CreateCoinGenerator(GetTransform().GetPosition() + engine::Vector3{0, kCoinsRise, 0}, coins);
    if (GameScript* game = GameScript::Instance())
        game->SetCredits(game->Credits() + coins);
}

void ChiselScript::StartLoadingFever()
{
    // A live FeverEffect means that a load is under way or has only just ended.
    if (CurrentGameplay() != GameplayType::DEFAULT || IsBossLevel() || FeverEffect)
        return;
    const float delay = FeverTriggerDelay();
    // Without an effect template an empty object stands for the effect, so that the effect's life still
    // blocks a second load.
    engine::GameObject* effect = FeverEffectRef.IsEmpty()
                                     ? &engine::GameObject::Create("FeverEffect", BladeTransform())
                                     : FeverEffectRef.Instantiate(BladeTransform());
    if (effect)
    {
        FeverEffect = effect;
        if (FeverEffectScript* script = effect->GetComponent<FeverEffectScript>())
        {
            script->StartLoadingEffect(delay);
            script->ExplosionEffect(delay);
        }
        // The effect outlasts the delay by 2 s: a delay of 3 s keeps it alive for 5, and no new
        // load can begin until then.
        engine::Runtime::Destroy(effect, delay + kFeverEffectExtraLifetime);
    }
    StopRoutine(m_FeverStartRoutine);
    m_FeverStartRoutine = StartRoutine(StartFeverAfter(delay));
}

engine::Routine ChiselScript::StartFeverAfter(float delay)
{
    co_await engine::WaitForSeconds(delay);
    // Emptied before the gameplay changes, because the effect is still alive and a roll thrown now
    // calls StopLoadingFever, which would otherwise stop this routine partway.
    m_FeverStartRoutine = {};
    if (RunData* record = CurrentRunData())
        record->FeverUsed = true;
    GameplayManager::Change(IsCohort("BoxingGlove") ? GameplayType::BOXING_GLOVE : GameplayType::FEVER);
    // Not kept in m_FeverStartRoutine, so throwing a roll during the fever does not cancel its
    // end.
    StartRoutine(RequestFeverStopAfter(FeverDuration));
}

engine::Routine ChiselScript::RequestFeverStopAfter(float duration)
{
    co_await engine::WaitForSeconds(duration);
    // Only leaves a request; the gameplay is not switched back here.
    RequestStopFever = true;
}

void ChiselScript::StopLoadingFever()
{
    engine::GameObject* effect = FeverEffect.Get();
    // The effect's handle decides whether there is a load to cancel; once the effect is gone this
    // does nothing.
    if (!effect)
        return;
    if (FeverEffectScript* script = effect->GetComponent<FeverEffectScript>())
        script->StopLoadingEffect();
    engine::Runtime::Destroy(effect, kCancelledFeverEffectLifetime);
    // The effect object stays for 3 s to fade out, but its handle is emptied now so that the next
    // roll can load a fever straight away.
    FeverEffect = {};
    StopRoutine(m_FeverStartRoutine);
    m_FeverStartRoutine = {};
}

} // namespace run
