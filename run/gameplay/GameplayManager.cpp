/*
 * Switches the run between its mechanics and applies what each one does to the chisel, the camera
 * and the effects. Events from the chisel store the element and section now under it and pick a
 * mode from them, unless a fever mode holds the gate closed; outside callers reach the same switch
 * through Change. ChangeGameplay looks up a stop step and a start step in StepsOf and runs them on
 * the current chisel. The stored section must be written before the switch, because the turning
 * log's start step reads its width and rotation from it. Each start step has a stop step that
 * undoes its speed lock, camera and chisel changes.
 */
#include "run/gameplay/GameplayManager.h"

#include "course/finish/FinishLineScript.h"
#include "course/level/LevelManagerScript.h"
#include "course/path/PathElementScript.h"
#include "course/path/PathScript.h"
#include "course/path/SectionTurningLog.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "foundation/kit/MyLib.h"
#include "foundation/kit/VibrationsScript.h"
#include "run/camera/CameraScript.h"
#include "run/camera/HorizontalFieldOfViewScript.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameScript.h"
#include "run/fx/SpeedParticles.h"
#include "run/gameplay/BoxingGlove.h"
#include "sdk/Corvex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace run
{

ENGINE_REGISTER_TYPE(GameplayManager, "run.GameplayManager")
{
    type.Field("BoxingGloveRef", &GameplayManager::BoxingGloveRef);
}

namespace
{
// Fever: the camera pulls back and turns over these seconds, and comes back over kFeverCameraBackSeconds.
const engine::Vector3 kFeverCameraPosition{0, 0, -50}; // in the shake holder's space
const engine::Vector3 kFeverRigAngle{25, -25, 0};
constexpr float kFeverCameraMoveSeconds = 7;
constexpr float kFeverRigTurnSeconds = 5;
const engine::Vector3 kDefaultCameraPosition{0, 0, -20}; // in the shake holder's space
constexpr float kFeverCameraBackSeconds = 1;
constexpr float kFeverHapticWait = 0.1f; // s

// The fever's inserted elements: slide-in and offset smooth times, and the delay between two of them.
constexpr float kFeverElementTime = 0.1f;
constexpr float kFeverOffsetTime = 0.75f;
// Multiplied by a copy's index, so copies 0, 1 and 2 start after 0, 0.32 and 0.64 s and arrive one
// after another.
constexpr float kFeverElementDelayStep = 0.32f;

// Flying: the camera follows the chisel's visual closely, then goes back to the root over a transition.
constexpr float kFlyingTrackSmoothTime = 0.25f;
constexpr float kFlyingBackTransition = 2;

// The turning log: the camera swings round and the chisel turns to face across the log.
constexpr float kLogTrackSmoothTime = 0.5f;
constexpr float kLogBackTransition = 3;
constexpr float kLogRigTurn = -60; // degrees about the vertical axis
constexpr float kLogRigSeconds = 0.5f;
constexpr float kLogChiselYaw = -90; // degrees
constexpr float kLogYawSmoothTime = 0.5f;
constexpr float kLogStartMargin = 1.5f; // units past the log's start before the blade may lower
constexpr float kLogChiselUpSmoothTime = 0.3f;

// The glove: the chisel hides and comes back, the blade is raised.
constexpr float kGloveHideSmoothTime = 0.25f;
constexpr float kGloveChiselUpSmoothTime = 0.05f;

// The glove counts as fever here, so the path gate and IsFeverOn treat the two modes alike, and
// passing from one to the other never opens the gate.
bool IsFever(GameplayType gameplay)
{
    return gameplay == GameplayType::FEVER || gameplay == GameplayType::BOXING_GLOVE;
}

// An element can carry several types at once, so this searches the whole list rather than
// comparing a single value.
bool HasType(const course::PathElementScript& element, course::PathElementType type)
{
    return std::ranges::find(element.ElementTypes, type) != element.ElementTypes.end();
}

// The camera's parent (the shake holder) and grandparent (the rig root); nullptr without a rig.
engine::Transform* CameraHolder()
{
    CameraScript* camera = CameraScript::Instance();
    return camera ? camera->GetTransform().GetParent() : nullptr;
}

engine::Transform* CameraRig()
{
    engine::Transform* holder = CameraHolder();
    return holder ? holder->GetParent() : nullptr;
}

// A holder is found only when the camera instance exists, which is why the instance is
// dereferenced inside without a second check. Without a rig the call does nothing.
void MoveCamera(const engine::Vector3& localPosition, float seconds)
{
    if (engine::Transform* holder = CameraHolder())
        foundation::MyLib::MoveObject(CameraScript::Instance()->GetTransform(), localPosition, holder,
                                      seconds, 0);
}

void TurnRig(const engine::Vector3& angles, float seconds)
{
    if (engine::Transform* rig = CameraRig())
        foundation::MyLib::RotateObjet(*rig, angles, nullptr, seconds, 0);
}

// Aims at the stored start angle instead of reversing the turn a mode made, so the rig ends at the
// same angle whichever mode is stopping and even if its turn was still under way.
void TurnRigToMenuAngle(float seconds)
{
    if (const GameScript* game = GameScript::Instance())
        TurnRig(game->InitCameraAngle(), seconds);
}

// The stop steps of flying and the log use this to hand the camera back from the chisel's visual
// to its root; the transition time spreads the change of target.
void TrackChiselRoot(ChiselScript& chisel, float transitionTime)
{
    if (CameraScript* camera = CameraScript::Instance())
        camera->Track(&chisel.GetTransform(), 0, transitionTime);
}

void TrackChiselVisual(ChiselScript& chisel, float smoothTime)
{
    if (CameraScript* camera = CameraScript::Instance())
        camera->Track(chisel.ChiselVisual, engine::Vector3::Zero(), smoothTime, 0);
}

// Works only when the field of view component sits on the camera's own object; otherwise the zoom
// is left as it was. The glove's stop step passes 1 to end its zoom.
void SetZoom(float zoom)
{
    if (CameraScript* camera = CameraScript::Instance())
        if (HorizontalFieldOfViewScript* view = camera->GetComponent<HorizontalFieldOfViewScript>())
            view->Zoom = zoom;
}

void SetSpeedParticlesRate(float rate)
{
    if (SpeedParticles* particles = SpeedParticles::Instance())
        particles->SetRate(rate);
}

// The template the fever copies: the first element of the first premade level's pool; empty when the level
// manager has no such data.
engine::TemplateRef FeverPathElementTemplate()
{
    const course::LevelManagerScript* levels = course::LevelManagerScript::Instance();
    if (!levels || levels->PremadeLevels.empty())
        return {};
    // The local shared pointers keep the level and its pool alive while the list is read; the
    // reference returned is a copy and doesn't depend on them.
    const std::shared_ptr<const course::PremadeLevel> premade = levels->PremadeLevels.front().Get();
    const std::shared_ptr<const course::LevelElement> pool =
        premade ? premade->m_LevelElement.Get() : nullptr;
    if (!pool || pool->PathElements.empty())
        return {};
    return pool->PathElements.front();
}
} // namespace

GameplayType GameplayManager::Current()
{
    const GameplayManager* manager = Instance();
    return manager ? manager->CurrentGameplay() : GameplayType::DEFAULT;
}

void GameplayManager::Change(GameplayType newGameplay)
{
    if (GameplayManager* manager = Instance())
        manager->ChangeGameplay(newGameplay);
}

bool GameplayManager::IsFeverOn()
{
    return IsFever(Current());
}

int GameplayManager::FeverPathElementCount(float feverSpeed, float feverDuration)
{
    // The product is the distance covered in the fever. At speed 30 for 5 s it is 150 units, 12.5
    // lengths of 12, floored to 12, less one: 11 copies. At speed 10 for 2 s it is 1.67 lengths,
    // which leaves 0. Testing against 1 before the cast also turns a negative result into 0.
    const float copies = std::floor(feverSpeed * feverDuration / kFeverElementLength) - 1;
    return copies < 1 ? 0 : static_cast<int>(copies);
}

void GameplayManager::Start()
{
    // Comes before the chisel check, so it is reported even in a scene where no chisel is found.
    sdk::Corvex::OnGameInteractable();
    ChiselScript* chisel = ChiselScript::CurrentChisel();
    if (!chisel)
    {
        engine::Log::Warning("GameplayManager.Start: no chisel; the path cannot switch the gameplay");
        return;
    }
    // Kept so that OnDestroySpecific unsubscribes from the very chisel that issued the tokens,
    // even if CurrentChisel names another one by then.
    m_Chisel = chisel;
    m_PathElementToken = chisel->OnPathElementChanged.Subscribe(
        this, [this](course::PathElementScript* current, course::PathElementScript*)
        { OnPathElementChanged(current); });
    m_SectionToken = chisel->OnSectionChanged.Subscribe(
        this, [this](course::Section* current, course::Section*) { OnSectionChanged(current); });
    MakeBoxingGlove(*chisel);
}

void GameplayManager::OnDestroySpecific()
{
    // The handle yields nothing when Start found no chisel or the chisel is gone; then there is no
    // subscription left to drop.
    if (ChiselScript* chisel = m_Chisel.Get())
    {
        chisel->OnPathElementChanged.Unsubscribe(m_PathElementToken);
        chisel->OnSectionChanged.Unsubscribe(m_SectionToken);
    }
}

void GameplayManager::MakeBoxingGlove(ChiselScript& chisel)
{
    if (BoxingGloveRef.IsEmpty())
        return;
    // The result is only tested, not stored: the glove's start and stop steps find it through
    // BoxingGlove::Instance. With no glove made, that mode still runs its other effects.
    if (!BoxingGloveRef.Instantiate(&chisel.GetTransform()))
        engine::Log::Error("GameplayManager.Start: the boxing glove template '{}' failed to load",
                           BoxingGloveRef.Path());
}

bool GameplayManager::PathSwitchesAllowed() const
{
    // During a switch this still answers for the old mode, since ChangeGameplay writes
    // m_CurrentGameplay last.
    return !IsFever(m_CurrentGameplay);
}

void GameplayManager::OnPathElementChanged(course::PathElementScript* current)
{
    // Stored before the gate is tested, so the handle stays current through a fever even though
    // the mode doesn't follow it.
    CurrentPathElement = current;
    if (!PathSwitchesAllowed())
        return;
    // A turning log element gives DEFAULT here; its mode starts later, when OnSectionChanged
    // reports the log section itself. A null element also gives DEFAULT, which ends a flight.
    const bool flying = current && HasType(*current, course::PathElementType::FLYING);
    ChangeGameplay(flying ? GameplayType::FLYING : GameplayType::DEFAULT);
}

void GameplayManager::OnSectionChanged(course::Section* current)
{
    CurrentSection = current;
    if (!PathSwitchesAllowed())
        return;
    // Sections matter only inside a turning log element. Without this test, each section passed on
    // a flying element would switch the mode to DEFAULT and cut the flight short.
    const course::PathElementScript* element = CurrentPathElement.Get();
    if (!element || !HasType(*element, course::PathElementType::TURNING_LOG))
        return;
    // A log element can have other sections before or after the log, and those give DEFAULT, so
    // the mode lasts just as long as the log section is the current one.
    const bool onLog = current && current->TypeOfSection == course::SectionType::TURNING_LOG;
    ChangeGameplay(onLog ? GameplayType::TURNING_LOG : GameplayType::DEFAULT);
}

void GameplayManager::ChangeGameplay(GameplayType newGameplay)
{
    // The path handlers ask for a mode on each event, often the one in force. Returning here lets
    // two flying elements in a row make one flight instead of a stop and a new start.
    if (newGameplay == m_CurrentGameplay)
        return;
    if (ChiselScript* chisel = ChiselScript::CurrentChisel())
    {
        // The old mode must stop first because modes share the same controls. From FEVER to
        // BOXING_GLOVE, StopFever releases the speed lock and StartBoxingGlove then sets its own;
        // in the reverse order the release would drop the new lock.
        if (const ModeStep stop = StepsOf(m_CurrentGameplay).Stop)
            (this->*stop)(*chisel);
        if (const ModeStep start = StepsOf(newGameplay).Start)
            (this->*start)(*chisel);
    }
    // Written even when there is no chisel, in which case the mode changes without any step having
    // run.
    m_CurrentGameplay = newGameplay;
}

GameplayManager::ModeSteps GameplayManager::StepsOf(GameplayType gameplay)
{
    // DEFAULT yields two null pointers, which ChangeGameplay tests before calling. Leaving FLYING
    // for DEFAULT therefore runs StopFlying alone, and entering FLYING from DEFAULT runs
    // StartFlying alone.
    switch (gameplay)
    {
    case GameplayType::FEVER:
        return {&GameplayManager::StartFever, &GameplayManager::StopFever};
    case GameplayType::FLYING:
        return {&GameplayManager::StartFlying, &GameplayManager::StopFlying};
    case GameplayType::TURNING_LOG:
        return {&GameplayManager::StartTurningLog, &GameplayManager::StopTurningLog};
    case GameplayType::BOXING_GLOVE:
        return {&GameplayManager::StartBoxingGlove, &GameplayManager::StopBoxingGlove};
    case GameplayType::DEFAULT:
        break;
    }
    return {};
}

void GameplayManager::StartFever(ChiselScript& chisel)
{
    // The same FeverSpeed sets the number of inserted elements below, so the added path matches
    // the distance covered at the locked speed. A new fever speed must be changed in both uses.
    chisel.LockSpeed(chisel.FeverSpeed, 0);
    chisel.SetStrength(kFeverStrength);
    SetSpeedParticlesRate(kFeverParticlesRate);
    chisel.StartSpeedWave();
    chisel.StartSpeedTrails();
    if (foundation::VibrationsScript* vibrations = foundation::VibrationsScript::Instance())
        vibrations->Vibrate(TavrinPackages::Tool::Vibrations::HapticTypes::HeavyImpact, kFeverHapticWait);
    InsertFeverPathElements(chisel);
    MoveCamera(kFeverCameraPosition, kFeverCameraMoveSeconds);
    TurnRig(kFeverRigAngle, kFeverRigTurnSeconds);
}

void GameplayManager::StopFever(ChiselScript& chisel)
{
    // The inserted elements are not taken back: they stay on the path after the fever, whether it
    // ran its full time or was cut short by a switch to the glove.
    chisel.UnLockSpeed();
    chisel.SetStrength(0);
    SetSpeedParticlesRate(0);
    chisel.StopSpeedWave();
    chisel.StopSpeedTrails();
    MoveCamera(kDefaultCameraPosition, kFeverCameraBackSeconds);
    TurnRigToMenuAngle(kFeverCameraBackSeconds);
}

void GameplayManager::InsertFeverPathElements(const ChiselScript& chisel)
{
    const int count = FeverPathElementCount(chisel.FeverSpeed, chisel.FeverDuration);
    if (count < 1)
        return;
    const course::LevelManagerScript* levels = course::LevelManagerScript::Instance();
    course::PathScript* path = levels ? levels->CurrentPath() : nullptr;
    const engine::TemplateRef element = FeverPathElementTemplate();
    if (!path || element.IsEmpty())
    {
        engine::Log::Warning("GameplayManager: no path or no premade element to copy; the fever adds none");
        return;
    }
    // Copies slid in ahead of a finish line already on the path lose the level its end.
    if (course::FinishLineScript::CurrentFinishLine())
        return;
    // Read once before the loop. Each copy then takes the next index, so with the chisel on
    // element 4 and three copies they go in at 5, 6 and 7, and what followed element 4 comes after
    // them.
    const int current = path->GetCurrentPathElementID();
    for (int k = 0; k < count; ++k)
        path->InsertPathElement(current + 1 + k, element, course::ComingFrom::BOTTOM, kFeverElementTime,
                                kFeverOffsetTime, 0, kFeverElementDelayStep * static_cast<float>(k));
}

void GameplayManager::StartFlying(ChiselScript& chisel)
{
    // Passes the chisel's velocity, its forward direction times Speed, along with the new target.
    // It is read before StartFlying, so it is the velocity from before the flight.
    if (CameraScript* camera = CameraScript::Instance())
        camera->Track(chisel.ChiselVisual, engine::Vector3::Zero(), kFlyingTrackSmoothTime,
                      chisel.GetTransform().Forward() * chisel.Speed, 0);
    chisel.StartFlying();
}

void GameplayManager::StopFlying(ChiselScript& chisel)
{
    TrackChiselRoot(chisel, kFlyingBackTransition);
    chisel.StopFlying();
}

void GameplayManager::StartTurningLog(ChiselScript& chisel)
{
    TrackChiselVisual(chisel, kLogTrackSmoothTime);
    if (engine::Transform* rig = CameraRig())
        foundation::MyLib::RotateObjetFrom(*rig, {0, kLogRigTurn, 0}, nullptr, kLogRigSeconds, 0);
    chisel.SetAngleY(kLogChiselYaw, kLogYawSmoothTime);
    // The camera and yaw have already turned at this point, so a section that isn't a log, or is
    // gone, still gets the view but no speed lock or timed blade lift. StopTurningLog undoes the
    // view either way.
    const auto* log = dynamic_cast<const course::SectionTurningLog*>(CurrentSection.Get());
    if (!log)
        return;
    // One turn of the log's surface per Width of travel: the chisel keeps pace with the grooves.
    const float speed = log->Width * log->RotationSpeed / 360;
    // The speed is also the divisor of the blade's time below, so zero has to leave before that.
    if (speed == 0)
    {
        engine::Log::Error("GameplayManager: the turning log '{}' does not turn (Width x "
                           "RotationSpeed is 0); the speed is not locked",
                           log->GetGameObject().GetName());
        return;
    }
    chisel.LockSpeed(speed, 0);
    // Distance over speed gives a time: with StartOffset 4.5 and the 1.5 margin, 6 units at 3 per
    // second keep the blade up for 2 s.
    chisel.ChiselUp((log->StartOffset + kLogStartMargin) / speed, kLogChiselUpSmoothTime);
}

void GameplayManager::StopTurningLog(ChiselScript& chisel)
{
    TrackChiselRoot(chisel, kLogBackTransition);
    TurnRigToMenuAngle(kLogRigSeconds);
    chisel.SetAngleY(0, kLogYawSmoothTime);
    chisel.UnLockSpeed();
}

void GameplayManager::StartBoxingGlove(ChiselScript& chisel)
{
    SetZoom(kBoxingGloveZoom);
    chisel.HideChisel(0, kGloveHideSmoothTime);
    if (BoxingGlove* glove = BoxingGlove::Instance())
        glove->Activate(1);
    chisel.ChiselUp(0, kGloveChiselUpSmoothTime);
    chisel.LockSpeed(kBoxingGloveSpeed, 0);
    // No clock reaches infinity, so the invincibility can't run out while the glove is on, however
    // long that lasts; StopBoxingGlove has to end it.
    chisel.InvincibilityStopTime = std::numeric_limits<float>::infinity();
}

void GameplayManager::StopBoxingGlove(ChiselScript& chisel)
{
    SetZoom(1);
    chisel.ShowChisel(0);
    if (BoxingGlove* glove = BoxingGlove::Instance())
        glove->Deactivate(1);
    chisel.UnLockSpeed();
    // The endless stop time is cleared before the timed invincibility starts, so that the 2 s
    // after the glove are set from a finite value.
    chisel.InvincibilityStopTime = 0;
    chisel.StartInvincibility(kAfterBoxingGloveInvincibility);
}

} // namespace run
