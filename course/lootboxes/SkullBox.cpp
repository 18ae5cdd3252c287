/*
 * Plays out the loss that follows a deadly box. KillChisel starts two independent coroutines, one
 * for the camera and one for the defeat, whose delays both count from that call. Their handles are
 * the shared state: StopRoutines cancels through them, both before a new start and when the game
 * state returns to PLAY, and IsKilling reads the defeat's handle alone. The state subscription
 * lasts from OnEnable to OnDisable.
 */
#include "course/lootboxes/SkullBox.h"

#include "course/level/LevelManagerScript.h"
#include "course/level/Objective.h"
#include "course/path/PathElementScript.h"
#include "course/path/PathScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Camera.h"
#include "foundation/kit/MyLib.h"
#include "run/camera/CameraScript.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameState.h"
#include "run/flow/GameStateManager.h"

namespace course
{

ENGINE_REGISTER_TYPE(SkullBox, "course.SkullBox")
{
    // Templates bind this method by its string, so the two must change together.
    type.Method("KillChisel", &SkullBox::KillChisel);
}

namespace
{

constexpr float kCameraMoveDelay = 1;                    // s after the box opens
constexpr float kCameraMoveTime = 0.5f;                  // s
constexpr engine::Vector3 kCameraPullBack = {0, 0, -15}; // the camera in its parent, behind the chisel
constexpr float kDefeatDelay = 2.5f;                     // s after the box opens
constexpr float kBreakForce = 10;

} // namespace

void SkullBox::OnEnable()
{
    m_StateToken = run::GameStateManager::OnGameStateChanged.Subscribe(this, [this](run::GameState state)
                                                                       { OnGameStateChanged(state); });
}

void SkullBox::OnDisable()
{
    // The callback captures this, so the subscription must not outlive the enabled component.
    run::GameStateManager::OnGameStateChanged.Unsubscribe(m_StateToken);
}

void SkullBox::OnGameStateChanged(run::GameState state)
{
    engine::Log::Info("{}", run::GameStateName(state));
    if (state == run::GameState::PLAY)
        StopRoutines();
}

void SkullBox::KillChisel()
{
    // A repeated call restarts both delays; otherwise two defeats would run and the loss would be
    // raised twice.
    StopRoutines();
    m_CameraMove = StartRoutine(MoveCamera());
    m_Defeat = StartRoutine(Defeat());
}

bool SkullBox::IsKilling() const
{
    return engine::RoutineScheduler::IsRunning(m_Defeat);
}

void SkullBox::StopRoutines()
{
    StopRoutine(m_CameraMove);
    StopRoutine(m_Defeat);
    m_CameraMove = {};
    m_Defeat = {};
}

engine::Routine SkullBox::MoveCamera()
{
    co_await engine::WaitForSeconds(kCameraMoveDelay);
    // Looked up after the wait, so no pointer to the rig, camera or chisel is held across the
    // suspension.
    run::CameraScript* rig = run::CameraScript::Instance();
    if (!rig)
        co_return;
    // Tracking ends even if the camera then proves to have no parent and no move follows.
    rig->StopTracking();
    engine::Camera* camera = rig->Camera();
    const run::ChiselScript* chisel = run::ChiselScript::CurrentChisel();
    engine::Transform* cameraParent = camera ? camera->GetTransform().GetParent() : nullptr;
    if (!cameraParent)
        co_return;
    // The rig goes to where the chisel is at this moment, while the camera slides to its
    // pulled-back place inside its own parent. Both moves take 0.5 s from the 1 s mark, so they
    // end at 1.5 s, a second before the defeat.
    if (engine::Transform* cameraRig = cameraParent->GetParent(); cameraRig && chisel)
        foundation::MyLib::MoveObject(*cameraRig, chisel->GetTransform().GetPosition(), nullptr,
                                      kCameraMoveTime, 0);
    foundation::MyLib::MoveObject(camera->GetTransform(), kCameraPullBack, cameraParent, kCameraMoveTime, 0);
}

engine::Routine SkullBox::Defeat()
{
    co_await engine::WaitForSeconds(kDefeatDelay);
    // The distance is taken before the chisel breaks, because LossDistance may need its position.
    // The chisel is fetched again only after the listeners have run.
    Objective::NotifyLose.Raise(LossDistance());
    if (run::ChiselScript* chisel = run::ChiselScript::CurrentChisel())
        chisel->BreakChisel(0, kBreakForce);
}

float SkullBox::LossDistance()
{
    const run::ChiselScript* chisel = run::ChiselScript::CurrentChisel();
    const LevelManagerScript* levels = LevelManagerScript::Instance();
    PathScript* path = levels ? levels->CurrentPath() : nullptr;
    // A missing level manager, path or element each ends up as null here and falls through to the
    // chisel's z, then to 0.
    if (const PathElementScript* element = path ? path->GetCurrentPathElement() : nullptr)
        return element->EndWorldZ();
    return chisel ? chisel->GetTransform().GetPosition().z : 0.0f;
}

} // namespace course
