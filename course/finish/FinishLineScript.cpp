/*
 * Hands the role of current finish line from one line to the next and reacts to what crosses it.
 * Start takes the previous line from the static handle, disables it, lays out the boxes with its
 * pattern name in view, and only then records itself as current. Afterwards OnTriggerEnter sorts
 * the colliders: those of the chisel finish the run once, those of a roll get an upward push.
 */
#include "course/finish/FinishLineScript.h"

#include "course/finish/EndOfTheRoadScript.h"
#include "course/level/LevelManagerScript.h"
#include "course/lootboxes/LootBoxCreatorScript.h"
#include "course/lootboxes/LootBoxPatternScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TestReset.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "run/behaviours/ConstantAcceleration.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameStateManager.h"
#include "run/roll/SpiralScrit.h"

namespace course
{

ENGINE_REGISTER_TYPE(FinishLineScript, "course.FinishLineScript")
{
    type.Implements<engine::CollisionListener>();
    type.Field("LootBoxCreator", &FinishLineScript::LootBoxCreator);
}

namespace
{

constexpr float kRollLiftInGravities = -2; // net upward acceleration of one gravity past the line

void ResetForTests()
{
    // Both are static and outlive any single line, so they are reset by hand between tests.
    FinishLineScript::OnFinishLine.Clear();
    FinishLineScript::ClearCurrentFinishLine();
}
ENGINE_REGISTER_TEST_RESET(AboveEngine, FinishLineScript, &ResetForTests);

// The level index; 1 without a level manager.
int LevelIndex()
{
    LevelManagerScript* levels = LevelManagerScript::Instance();
    return levels ? levels->CurrentLevelIndex() : 1;
}

engine::Vector3 RollLift()
{
    // With gravity at -9.81 on y this gives +19.62, which leaves +9.81 once gravity itself is
    // added.
    return engine::Physics::GetGravity() * kRollLiftInGravities;
}

} // namespace

void FinishLineScript::Start()
{
    FinishLineScript* replaced = CurrentFinishLine();
    // If this line is already the current one, it must not disable itself or copy its own pattern.
    if (replaced == this)
        replaced = nullptr;
    if (replaced)
        replaced->DisableFinishLine();
    // The replaced line is still needed here for its pattern name; disabling it above leaves its
    // creator handle in place.
    CreatePattern(replaced);
    s_CurrentFinishLine = this;
    if (engine::BoxCollider* line = GetComponent<engine::BoxCollider>())
        line->SetTrigger(true);
    else
        engine::Log::Error(
            "FinishLineScript.Start: object '{}' has no box collider; nothing can cross the line", GetName());
}

std::string FinishLineScript::CurrentPatternName() const
{
    const LootBoxCreatorScript* creator = LootBoxCreator.Get();
    const LootBoxPatternScript* pattern = creator ? creator->CurrentPattern.Get() : nullptr;
    return pattern ? pattern->GetName() : std::string();
}

void FinishLineScript::CreatePattern(const FinishLineScript* replaced)
{
    LootBoxCreatorScript* creator = LootBoxCreator.Get();
    if (!creator)
        return;
    const bool firstLevel = LevelIndex() == 1;
    // On level 1 with an empty list the code falls through to the general call with an empty name,
    // even when a line was replaced.
    if (firstLevel && !creator->PatternsFinishLineRef.empty())
    {
        creator->CreatePattern(creator->PatternsFinishLineRef.front());
        return;
    }
    // A replaced line that showed no pattern leaves no name to copy: a random one, as for a first line.
    const std::string name = !firstLevel && replaced ? replaced->CurrentPatternName() : std::string();
    creator->CreatePattern(LootBoxPatternType::FINISH_LINE, name);
}

void FinishLineScript::DisableFinishLine()
{
    SetEnabled(false);
    if (EndOfTheRoadScript* end = EndOfTheRoad())
        end->Stopped = true;
}

void FinishLineScript::EnableFinishLine()
{
    SetEnabled(true);
    if (EndOfTheRoadScript* end = EndOfTheRoad())
        end->Stopped = false;
}

EndOfTheRoadScript* FinishLineScript::EndOfTheRoad() const
{
    return GetComponentInChildren<EndOfTheRoadScript>(true);
}

void FinishLineScript::OnTriggerEnter(engine::Collider& other)
{
    // The chisel is looked for among the parents too, because its colliders may sit on child
    // objects; a roll must carry its script on the collider's own object. The chisel test comes
    // first, so a collider matching both counts as chisel.
    if (other.GetComponentInParent<run::ChiselScript>())
        CrossedByChisel();
    else if (other.GetComponent<run::SpiralScrit>())
        Lift(other.GetGameObject());
}

void FinishLineScript::CrossedByChisel()
{
    // The chisel has several colliders, each entering the line: the crossing counts once.
    if (m_Crossed)
        return;
    // Set before the event is raised, so a listener that leads back here cannot count the crossing
    // twice.
    m_Crossed = true;
    OnFinishLine.Raise();
    if (run::GameStateManager* states = run::GameStateManager::Instance())
        states->ChangeState(run::GameState::FINISH);
}

void FinishLineScript::Lift(engine::GameObject& roll)
{
    const engine::Vector3 lift = RollLift();
    // Only an acceleration equal to the lift counts as already lifted; a roll carrying a different
    // constant acceleration still gets this one in addition.
    for (const run::ConstantAcceleration* existing : roll.GetComponents<run::ConstantAcceleration>())
        if (existing->Acceleration == lift)
            return;
    roll.AddComponent<run::ConstantAcceleration>()->Acceleration = lift;
}

} // namespace course
