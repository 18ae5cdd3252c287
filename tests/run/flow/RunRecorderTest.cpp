/*
 * Drives the run recorder by direct calls, raised events and state changes, then reads the totals
 * back through its getters and RunReport. The recorder is static, so it has to be installed before
 * anything it should count and reset where a test needs a blank start. Rolls and gameplays reach
 * it either by hand, through See and SeeGameplay, or from live components that it looks at as
 * RunFrames advances. For levels the order matters: the index is taken when PLAY begins, and the
 * outcome state then completes the entry.
 */
#include "run/flow/RunRecorder.h"

#include "course/background/BackgroundLoop.h"
#include "course/background/ZoningData.h"
#include "course/level/LevelManagerScript.h"
#include "course/lootboxes/LootBoxScript.h"
#include "course/pickups/CoinScript.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/tech/PoolManager.h"
#include "run/breaking/Breaker.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"
#include "run/flow/RunReport.h"
#include "run/roll/SpiralScrit.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace run
{
namespace
{

class RunRecorderTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        RunRecorder::Install();
    }

    // A roll as the chisel makes one: a kinematic body under the roll component.
    static SpiralScrit& MakeRoll()
    {
        engine::GameObject& object = engine::GameObject::Create("Spiral");
        // Kinematic from the start, so the recorder's first look finds the roll held. A roll first
        // seen free would not count as thrown.
        object.AddComponent<engine::Rigidbody>()->SetKinematic(true);
        return *object.AddComponent<SpiralScrit>();
    }

    // The generation is fixed, so the same index in a later frame means the same roll to the
    // recorder.
    static engine::ObjectId Id(uint32_t index) { return {.index = index, .generation = 1}; }
};

// A throw is a change from kinematic to free between two looks at the same id. In the two-roll
// case roll 1 counts at the second look and roll 2 at the third, while roll 1, still free, adds
// nothing more: 2 in all.
TEST_F(RunRecorderTest, ARollCountsAsThrownOnceWhenItsBodyStopsBeingKinematic)
{
    const struct
    {
        const char* what;
        // One inner list for each look, holding the live rolls as id, whether the body is
        // kinematic, and length. An empty list is a look that finds no roll.
        std::vector<std::vector<RollSighting>> frames;
        int thrown;
    } cases[] = {
        {"held, then thrown and flying on",
         {{{Id(1), true, 2}}, {{Id(1), false, 3}}, {{Id(1), false, 3}}},
         1},
        {"held until it vanished", {{{Id(1), true, 1}}, {}}, 0},
        {"never seen held", {{{Id(1), false, 4}}, {{Id(1), false, 4}}}, 0},
        {"two rolls, the first still flying when the second is thrown",
         {{{Id(1), true, 2}}, {{Id(1), false, 2}, {Id(2), true, 1}}, {{Id(1), false, 2}, {Id(2), false, 5}}},
         2},
        {"a roll forgotten once gone is new if its id comes back",
         {{{Id(1), true, 1}}, {{Id(1), false, 1}}, {}, {{Id(1), false, 1}}},
         1},
    };
    for (const auto& c : cases)
    {
        // The counts are static and would run on from case to case. The reset also takes the
        // recorder out, so it has to be installed again.
        RunRecorder::ResetForTests();
        RunRecorder::Install();
        for (const std::vector<RollSighting>& live : c.frames)
            RunRecorder::See(live);
        EXPECT_EQ(RunRecorder::RollsThrown(), c.thrown) << c.what;
    }
    // The case before this one saw a length of 5, so a 1 here also shows that the reset clears the
    // largest roll.
    EXPECT_FLOAT_EQ(RunRecorder::LargestRoll(), 1) << "the last case's largest";
}

// The maximum runs over all looks and all ids. Of 3.5, 7.25, 1 and 6 it is 7.25, which belongs to
// a flying roll and stays after that roll has left the list.
TEST_F(RunRecorderTest, TheLargestRollIsTheLongestSeenHeldOrThrown)
{
    RunRecorder::See({{Id(1), true, 3.5f}});
    RunRecorder::See({{Id(1), false, 7.25f}, {Id(2), true, 1}});
    RunRecorder::See({{Id(2), true, 6}});
    EXPECT_FLOAT_EQ(RunRecorder::LargestRoll(), 7.25f);
}

TEST_F(RunRecorderTest, EachFrameItWatchesTheNewestRollAndSeesItThrown)
{
    SpiralScrit& roll = MakeRoll();
    // The roll must be seen held at least once before it is let go, or the throw would not count.
    RunFrames(2);
    EXPECT_EQ(RunRecorder::RollsThrown(), 0) << "held";

    roll.GetComponent<engine::Rigidbody>()->SetKinematic(false);
    SpiralScrit& next = MakeRoll(); // the newest now, while the first flies on
    // This one frame does two things: it finds the first roll free although it is no longer the
    // newest, and it sees the second one held.
    RunFrames(1);
    EXPECT_EQ(RunRecorder::RollsThrown(), 1);

    next.GetComponent<engine::Rigidbody>()->SetKinematic(false);
    // Several frames of flight still add only one, because a roll already counted is not counted
    // again.
    RunFrames(3);
    EXPECT_EQ(RunRecorder::RollsThrown(), 2);

    // Uninstalling stops the looking but keeps the totals readable.
    RunRecorder::Uninstall();
    MakeRoll().GetComponent<engine::Rigidbody>()->SetKinematic(false);
    RunFrames(1);
    EXPECT_EQ(RunRecorder::RollsThrown(), 2) << "no longer looking";
}

TEST_F(RunRecorderTest, BreaksAndLevelOutcomesAreCountedAndReported)
{
    engine::GameObject& managers = engine::GameObject::Create("Managers");
    GameStateManager* states = managers.AddComponent<GameStateManager>();
    course::LevelManagerScript* levels = managers.AddComponent<course::LevelManagerScript>();
    SpiralScrit& breaker = MakeRoll();

    // Two components of different types serve as the broken things. The report groups breaks by
    // type name without the namespace, which gives one of each kind.
    Breaker::OnBreak.Raise(breaker, *states);
    Breaker::OnBreak.Raise(breaker, *levels);
    levels->SetCurrentLevelIndex(2);
    // The recorder takes level 2 here, so the index moving on to 3 before WIN does not alter this
    // entry.
    states->ChangeState(GameState::PLAY);
    levels->SetCurrentLevelIndex(3); // as the run controller does on a win, before the recorder hears of it
    states->ChangeState(GameState::WIN);
    states->ChangeState(GameState::PLAY);
    // FINISH is not an outcome: it adds no entry, and the level stays open until LOSE completes it
    // as level 3.
    states->ChangeState(GameState::FINISH);
    states->ChangeState(GameState::LOSE);

    EXPECT_EQ(RunRecorder::ObstaclesBroken(), 2);
    EXPECT_EQ(RunRecorder::Levels(),
              (std::vector<LevelOutcome>{{2, GameState::WIN, "", {}}, {3, GameState::LOSE, "", {}}}));
    const nlohmann::ordered_json run = RunReport();
    // No frame runs in this test, so the recorder never looks at the roll made above and both roll
    // figures stay at zero.
    EXPECT_EQ(run["rollsThrown"], 0);
    EXPECT_EQ(run["largestRoll"], 0.0);
    EXPECT_EQ(run["obstaclesBroken"], 2);
    EXPECT_EQ(run["obstaclesBrokenByKind"].dump(), R"({"GameStateManager":1,"LevelManagerScript":1})");
    // An ordered_json keeps its keys in insertion order, so comparing the dumped text checks the
    // order of the fields too. With no background in the scene the zone is written as null.
    EXPECT_EQ(run["levels"].dump(), R"([{"level":2,"outcome":"WIN","zone":null,"gameplays":[]},)"
                                    R"({"level":3,"outcome":"LOSE","zone":null,"gameplays":[]}])");

    RunRecorder::ResetForTests();
    EXPECT_TRUE(RunReport()["levels"].is_null()) << "no recorder, no counts";
}

// Each level keeps the zone it was played in and the modes seen in force while it was played, each once, in
// the order first seen; what is seen outside play belongs to no level.
TEST_F(RunRecorderTest, EachLevelKeepsItsZoneAndTheModesEnteredWhileItWasPlayed)
{
    engine::GameObject& managers = engine::GameObject::Create("Managers");
    GameStateManager* states = managers.AddComponent<GameStateManager>();
    course::LevelManagerScript* levels = managers.AddComponent<course::LevelManagerScript>();
    managers.AddComponent<TavrinPackages::Tech::PoolManager>();
    engine::GameObject& backgroundObject = engine::GameObject::Create("Background");
    // Inactive until the zones are filled in, so that work tied to activation cannot run on an
    // empty list.
    backgroundObject.SetActive(false);
    course::BackgroundLoop& background = *backgroundObject.AddComponent<course::BackgroundLoop>();
    background.m_WithBackground = false;
    for (const char* name : {"Workshop", "Cave"})
    {
        auto zone = std::make_shared<course::ZoningData>();
        zone->m_ZoneName = name;
        // The order of the list matters: level 1 falls in the first zone and level 6 in the
        // second.
        background.m_ZoningDatas.emplace_back(std::shared_ptr<const course::ZoningData>(zone));
    }
    backgroundObject.SetActive(true);
    background.Init();

    // Plays one level from start to outcome. The index is set first because it is read as PLAY
    // begins, and the gameplays are fed between PLAY and the outcome, where they belong to the
    // level.
    const auto play = [&](int level, std::vector<GameplayType> seen, GameState outcome)
    {
        levels->SetCurrentLevelIndex(level);
        states->ChangeState(GameState::IDLE);
        states->ChangeState(GameState::PLAY);
        for (const GameplayType gameplay : seen)
            RunRecorder::SeeGameplay(gameplay);
        states->ChangeState(outcome);
    };
    using enum GameplayType;
    // DEFAULT is not kept as a mode and repeats are dropped, so these six sightings leave FEVER
    // and TURNING_LOG.
    play(1, {DEFAULT, FEVER, FEVER, DEFAULT, TURNING_LOG, FEVER}, GameState::WIN);
    RunRecorder::SeeGameplay(FLYING); // after the outcome
    // The same level played twice gives two entries, each with its own outcome and modes. The
    // FLYING seen before this play does not carry over into it.
    play(6, {}, GameState::LOSE);
    play(6, {BOXING_GLOVE}, GameState::WIN);

    EXPECT_EQ(RunRecorder::Levels(),
              (std::vector<LevelOutcome>{{1, GameState::WIN, "Workshop", {FEVER, TURNING_LOG}},
                                         {6, GameState::LOSE, "Cave", {}},
                                         {6, GameState::WIN, "Cave", {BOXING_GLOVE}}}));
    EXPECT_EQ(RunReport()["levels"][0].dump(),
              R"({"level":1,"outcome":"WIN","zone":"Workshop","gameplays":["FEVER","TURNING_LOG"]})");
}

TEST_F(RunRecorderTest, BoxesOpenedKeysAndCollectedCoinsAreCountedOnce)
{
    engine::GameObject::Create("Game").AddComponent<GameScript>();
    course::CoinScript& coin = *engine::GameObject::Create("Coin").AddComponent<course::CoinScript>();
    // This coin stays uncollected, so a count of 1 shows that the flag is counted and not the mere
    // presence of a coin.
    engine::GameObject::Create("Coin").AddComponent<course::CoinScript>();
    // One event is one box, whatever amount it carries: the 40 does not turn up in coinsPickedUp.
    course::LootBoxScript::OnLootBoxOpened.Raise(course::LootBoxType::JACKPOT,
                                                 course::LootBoxPatternType::FINISH_LINE, 40);
    GameScript::OnKeyCollected.Raise(1);
    // The test raises no event for the coin. The recorder has to find the flag by looking, and the
    // 90 frames give it several looks at the same coin.
    coin.collected = true;
    RunFrames(90);

    const nlohmann::ordered_json run = RunReport();
    EXPECT_EQ(run["lootBoxesOpened"], 1);
    EXPECT_EQ(run["keysPickedUp"], 1);
    EXPECT_EQ(run["coinsPickedUp"], 1) << "one coin, seen collected at several looks";
}

} // namespace
} // namespace run
