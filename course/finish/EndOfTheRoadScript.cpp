/*
 * Raises the win event when three tests agree: the road is not stopped, the collider is the
 * chisel's front, and the run is in PLAY or FINISH. Stopped is written from outside, by the finish
 * line that owns this road.
 */
#include "course/finish/EndOfTheRoadScript.h"

#include "course/level/Objective.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Collider.h"
#include "run/chisel/ChiselColliderScript.h"
#include "run/flow/GameStateManager.h"

namespace course
{

ENGINE_REGISTER_TYPE(EndOfTheRoadScript, "course.EndOfTheRoadScript")
{
    type.Implements<engine::CollisionListener>().Field("Stopped", &EndOfTheRoadScript::Stopped);
}

namespace
{

bool IsChiselFront(const engine::Collider& collider)
{
    const run::ChiselColliderScript* front = collider.GetComponent<run::ChiselColliderScript>();
    // The component may share its object with several colliders; comparing addresses accepts only
    // the one it names.
    return front && front->HisCollider() == &collider;
}

bool IsRunUnderWay()
{
    // Without a state manager no run counts as under way, so the trigger raises nothing.
    const run::GameStateManager* states = run::GameStateManager::Instance();
    if (!states)
        return false;
    const run::GameState state = states->CurrentState();
    return state == run::GameState::PLAY || state == run::GameState::FINISH;
}

} // namespace

void EndOfTheRoadScript::OnTriggerEnter(engine::Collider& other)
{
    if (!Stopped && IsChiselFront(other) && IsRunUnderWay())
        Objective::NotifyWin.Raise();
}

} // namespace course
