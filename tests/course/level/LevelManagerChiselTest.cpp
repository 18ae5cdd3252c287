/*
 * Checks what the level manager does to its chisel when a run is lost and when the player is
 * revived. SetUp lets Init make the chisel from a template and then enters PLAY, so a test can
 * raise a loss straight away and look at both the state machine and the chisel.
 */
#include "course/level/LevelManagerScript.h"

#include "course/level/Objective.h"
#include "engine/core/Transform.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"
#include "tests/course/level/CourseFixture.h"
#include "tests/run/gameplay/GameplayFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace course::testing
{
namespace
{

using run::GameState;

// The level manager with the chisel it makes from a bare template, and the state machine.
class LevelManagerChiselTest : public CourseFixture
{
protected:
    void SetUp() override
    {
        CourseFixture::SetUp();
        InstallAssets({{"templates/run/Chisel.json",
                        R"({"kind": "template", "root": {"name": "Chisel", "components": [
                              {"type": "run.ChiselScript"}, {"type": "run.ControllerManager"}]}})"}});
        states = engine::GameObject::Create("States").AddComponent<run::GameStateManager>();
        levels = engine::GameObject::Create("Levels").AddComponent<LevelManagerScript>();
        levels->ChiselRef = engine::TemplateRef("templates/run/Chisel.json");
        levels->Init();
        chisel = levels->ChiselGroup();
        ASSERT_NE(chisel, nullptr);
        // An outcome counts only during a run, so the tests start from PLAY.
        states->ChangeState(GameState::PLAY);
    }
    void TearDown() override
    {
        // The links are static and would carry over into the next test.
        run::ChiselScript::Links = {};
        CourseFixture::TearDown();
    }

    run::GameStateManager* states = nullptr;
    LevelManagerScript* levels = nullptr;
    run::ChiselScript* chisel = nullptr;
};

TEST_F(LevelManagerChiselTest, ALossCancelsTheChiselsFeverLoad)
{
    run::testing::GameplayRecorder gameplays;
    gameplays.Attach();
    // The load must be under way before the loss, otherwise the missing effect afterwards would
    // prove nothing.
    chisel->StartLoadingFever();
    ASSERT_TRUE(chisel->FeverEffect);
    states->ChangeState(GameState::LOSE);
    EXPECT_FALSE(chisel->FeverEffect);
    // The wait gives a load that was not cancelled the time to finish and start the fever
    // gameplay, which the recorder would count.
    RunFrames(250); // 5 s
    EXPECT_EQ(gameplays.Count(run::GameplayType::FEVER), 0);
}

TEST_F(LevelManagerChiselTest, TheReviveBringsTheChiselBackOnePastTheLoss)
{
    // The chisel stands at 52, past the obstacle at 40, so the result tells the two apart: the
    // revive puts it at 40 + 1 = 41, not at 53.
    chisel->GetTransform().SetPosition({0, 0, 52});
    Objective::NotifyLose.Raise(40);
    ASSERT_EQ(states->CurrentState(), GameState::LOSE);
    ASSERT_TRUE(chisel->StopMoving);

    run::GameScript::OnPlayerRevive.Raise();
    EXPECT_EQ(states->CurrentState(), GameState::PLAY);
    EXPECT_FLOAT_EQ(chisel->GetTransform().GetPosition().z, 41);
    EXPECT_FALSE(chisel->StopMoving);
}

} // namespace
} // namespace course::testing
