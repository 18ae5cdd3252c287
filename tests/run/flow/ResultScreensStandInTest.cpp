#include "run/flow/ResultScreensStandIn.h"

#include "engine/core/GameObject.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"
#include "tests/sdk/SdkFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace run
{
namespace
{

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The state machine, the run controller (its first main menu played: the run is under way on level 1) and
// the stand-in; every later state change is recorded.
class ResultScreensStandInTest : public sdk::testing::SdkFixture
{
protected:
    void SetUp() override
    {
        SdkFixture::SetUp();
        StartSdk();
        states = engine::GameObject::Create("States").AddComponent<GameStateManager>();
        engine::GameObject::Create("Game").AddComponent<GameScript>();
        engine::GameObject::Create("ResultScreensStandIn").AddComponent<ResultScreensStandIn>();
        RunFrames(1);
        ASSERT_EQ(states->CurrentState(), GameState::PLAY);
        m_StateToken =
            GameStateManager::OnGameStateChanged.Subscribe([this](GameState s) { changes.push_back(s); });
    }
    void TearDown() override
    {
        GameStateManager::OnGameStateChanged.Clear();
        SdkFixture::TearDown();
    }

    // Runs `seconds` of game time in frames of 0.02 s.
    static void Wait(double seconds) { RunFrames(static_cast<int>(seconds / 0.02 + 0.5)); }

    GameStateManager* states = nullptr;
    std::vector<GameState> changes;

private:
    engine::EventToken m_StateToken;
};

TEST_F(ResultScreensStandInTest, WinAndLoseGoBackToTheMainMenuTwoSecondsLater)
{
    for (GameState outcome : {GameState::WIN, GameState::LOSE})
    {
        SCOPED_TRACE(std::string(GameStateName(outcome)));
        states->ChangeState(outcome);
        changes.clear();
        Wait(1.96);
        EXPECT_THAT(changes, IsEmpty());
        Wait(0.08);
        // The main menu, which starts the next run by itself after the first one of a launch.
        EXPECT_THAT(changes, ElementsAre(GameState::IDLE, GameState::PLAY));
        Wait(3);
        EXPECT_EQ(changes.size(), 2u) << "once";
    }
}

TEST_F(ResultScreensStandInTest, LeavingTheOutcomeBeforeTheTwoSecondsCancelsTheReturn)
{
    states->ChangeState(GameState::LOSE);
    Wait(1);
    states->ChangeState(GameState::PLAY); // a revive
    changes.clear();
    Wait(3);
    EXPECT_THAT(changes, IsEmpty());

    states->ChangeState(GameState::LOSE);
    Wait(1.5);
    states->ChangeState(GameState::WIN);
    changes.clear();
    Wait(1);
    EXPECT_THAT(changes, IsEmpty()) << "the wait starts again at each outcome";
    Wait(1.04);
    EXPECT_THAT(changes, ElementsAre(GameState::IDLE, GameState::PLAY));
}

} // namespace
} // namespace run
