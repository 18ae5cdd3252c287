/*
 * Checks which colliders, in which game states, make the end of the road announce a win. Colliders
 * are handed straight to OnTriggerEnter, so no physics step is needed, and the fixture counts the
 * wins through a subscription to Objective::NotifyWin.
 */
#include "course/finish/EndOfTheRoadScript.h"

#include "course/finish/FinishLineScript.h"
#include "course/level/Objective.h"
#include "tests/course/finish/FinishLineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace course::testing
{
namespace
{

using run::GameState;

class EndOfTheRoadScriptTest : public FinishLineFixture
{
protected:
    void SetUp() override
    {
        FinishLineFixture::SetUp();
        m_WinToken = Objective::NotifyWin.Subscribe([this] { ++wins; });
    }
    void TearDown() override
    {
        // The event is static and outlives the test, while its handler captures this fixture. It
        // has to be removed before the fixture goes.
        Objective::NotifyWin.Unsubscribe(m_WinToken);
        FinishLineFixture::TearDown();
    }

    int wins = 0;

private:
    engine::EventToken m_WinToken;
};

TEST_F(EndOfTheRoadScriptTest, TheChiselsFrontWinsOnlyInPlayOrFinish)
{
    EndOfTheRoadScript& end = EndOf(MakeFinishLine(0));
    const ChiselParts chisel = MakeChisel(0);
    const struct
    {
        GameState state;
        bool wins;
    } cases[] = {
        {GameState::START, false},        {GameState::MAINMENU, false},   {GameState::IDLE, false},
        {GameState::PLAY, true},          {GameState::WIN, false},        {GameState::LOSE, false},
        {GameState::SCRAPE_AGAIN, false}, {GameState::SHOP, false},       {GameState::FINISH, true},
        {GameState::WOF2D, false},        {GameState::ENERGYUSED, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(run::GameStateName(c.state)));
        states->ChangeState(c.state);
        // Reset for each case, as the count would otherwise carry over from PLAY into the later
        // states.
        wins = 0;
        end.OnTriggerEnter(*chisel.front);
        EXPECT_EQ(wins, c.wins ? 1 : 0);
    }
}

TEST_F(EndOfTheRoadScriptTest, NeitherTheBladeNorARollNorAStoppedRoadWins)
{
    EndOfTheRoadScript& end = EndOf(MakeFinishLine(0));
    const ChiselParts chisel = MakeChisel(0);
    engine::GameObject& roll = MakeRoll(0);
    states->ChangeState(GameState::FINISH);
    end.OnTriggerEnter(*chisel.blade);
    end.OnTriggerEnter(*roll.GetComponent<engine::Collider>());
    EXPECT_EQ(wins, 0);

    end.Stopped = true;
    end.OnTriggerEnter(*chisel.front);
    EXPECT_EQ(wins, 0);
    // The same collider wins once the flag is cleared, so the flag alone held it back.
    end.Stopped = false;
    end.OnTriggerEnter(*chisel.front);
    EXPECT_EQ(wins, 1);
}

TEST_F(EndOfTheRoadScriptTest, AfterAReplayOnlyTheNewLinesEndOfTheRoadWins)
{
    FinishLineScript& old = MakeFinishLine(0);
    // A line becomes current at its first frame, so each one needs a frame of its own, in this
    // order. The second then stops the first one's end of the road.
    RunFrames(1);
    FinishLineScript& replay = MakeFinishLine(100);
    RunFrames(1);
    const ChiselParts chisel = MakeChisel(-50);
    states->ChangeState(GameState::FINISH);
    EndOf(old).OnTriggerEnter(*chisel.front);
    EXPECT_EQ(wins, 0);
    EndOf(replay).OnTriggerEnter(*chisel.front);
    EXPECT_EQ(wins, 1);
}

} // namespace
} // namespace course::testing
