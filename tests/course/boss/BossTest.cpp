/*
 * Drives a Boss through its state machine and checks what each state does to position, health,
 * obstacles and credits. The first tests create bare bosses and force their states directly. Most
 * of the others call StartRun() and then let time, hits and chisel events move the fixture's boss
 * from TAUNT through HIT and ATTACK back to TAUNT, or to DIE. Boss behaviour is timed, so the
 * order of Seconds(), Hit() and Leave() calls matters: the same hit costs health in TAUNT and
 * nothing a moment later.
 */
#include "course/boss/Boss.h"

#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Random.h"
#include "tests/course/boss/BossFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace course
{

// Lets a failed assertion or trace name a state by its number, which is also its row or column in
// the transition table. It stands in namespace course, beside BossState, so that
// argument-dependent lookup finds it from inside the test library.
std::ostream& operator<<(std::ostream& out, BossState state)
{
    return out << static_cast<int>(state);
}

namespace testing
{

ENGINE_REGISTER_TYPE(TestRoll, "course_boss_tests.TestRoll") {}
ENGINE_REGISTER_TYPE(QuietGameScript, "course_boss_tests.QuietGameScript") {}

namespace
{

using ::testing::Each;
using ::testing::ElementsAre;

// The order has to match the enumerators' numeric values, because the transition test lists its
// table in this order but indexes it with the state cast to int.
constexpr BossState kStates[] = {BossState::NOT_ASSIGNED, BossState::TAUNT, BossState::ATTACK, BossState::HIT,
                                 BossState::DIE};

// Compares each axis on its own without stopping at the first mismatch, so one failure shows how
// far the whole vector is off.
void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

using BossTest = BossFixture;

// Brings a fresh boss into `state` through allowed changes only.
void Reach(Boss& boss, BossState state)
{
    // Expects a boss still in NOT_ASSIGNED. ATTACK can be entered from HIT alone, so that case
    // recurses and passes through TAUNT, HIT and ATTACK, all without running a frame in between.
    switch (state)
    {
    case BossState::NOT_ASSIGNED:
        return;
    case BossState::TAUNT:
        boss.ChangeState(BossState::TAUNT);
        return;
    case BossState::HIT:
    case BossState::DIE:
        boss.ChangeState(BossState::TAUNT);
        boss.ChangeState(state);
        return;
    case BossState::ATTACK:
        Reach(boss, BossState::HIT);
        boss.ChangeState(BossState::ATTACK);
        return;
    }
}

TEST_F(BossTest, EveryStateChangeFollowsTheTransitionTable)
{
    // allowed[from][to], in the order of kStates.
    constexpr bool allowed[5][5] = {
        // to: NOT_ASSIGNED, TAUNT, ATTACK, HIT, DIE
        {false, true, false, false, false}, // from NOT_ASSIGNED
        {false, false, false, true, true},  // from TAUNT
        {false, true, false, false, false}, // from ATTACK
        {false, false, true, false, false}, // from HIT
        {false, true, false, false, false}, // from DIE
    };
    for (BossState from : kStates)
        for (BossState to : kStates)
        {
            SCOPED_TRACE(::testing::Message() << "from " << from << " to " << to);
            // Each of the 25 pairs gets its own boss, so a change made for one pair cannot alter
            // the start of the next.
            Boss& fresh = *engine::GameObject::Create("Boss").AddComponent<Boss>();
            Reach(fresh, from);
            // Stops here if the setup went wrong, since the checks below would otherwise judge a
            // change from some other state.
            ASSERT_EQ(fresh.GetBossState(), from);
            // The capture starts after Reach(), so it counts messages from the tested change and
            // not from the way there.
            engine::LogCapture capture;
            const bool expected = allowed[static_cast<int>(from)][static_cast<int>(to)];
            fresh.ChangeState(to);
            EXPECT_EQ(fresh.GetBossState(), expected ? to : from);
            EXPECT_EQ(Boss::IsTransitionAllowed(from, to), expected);
            // A refused change is silent unless its target is NOT_ASSIGNED. TAUNT to NOT_ASSIGNED
            // logs one error and stays in TAUNT, while NOT_ASSIGNED to itself is refused too but
            // logs nothing.
            const bool notAssigned = to == BossState::NOT_ASSIGNED && from != BossState::NOT_ASSIGNED;
            EXPECT_EQ(capture.Count(engine::LogLevel::Error, "Boss state not assigned"), notAssigned ? 1 : 0);
        }
}

TEST_F(BossTest, TheTauntComesCloserAtFullHealthAndWeavesMoreForEachHealthLost)
{
    struct TauntCase
    {
        int health;
        float distance;
        int weavingMoves;
    };
    // Each case gives health, z distance and number of weaving moves: losing one health from full
    // takes the taunt from z 5 with two moves to z 13 with three.
    for (const TauntCase& c : {TauntCase{3, 5, 2}, TauntCase{2, 13, 3}, TauntCase{1, 17, 4}})
    {
        SCOPED_TRACE(::testing::Message() << "health " << c.health);
        Boss& fresh = *engine::GameObject::Create("Boss").AddComponent<Boss>();
        fresh.SetHealth(c.health);
        // Starts the boss turned sideways, so that facing +z after the first second proves the
        // taunt turned it and did not just find it that way.
        fresh.GetTransform().SetLocalEulerAngles({0, -90, 0});
        // Every draw at its lowest: positions at the low ends, each weaving move 1 s long.
        engine::ScriptedRandom draws(std::vector<double>(3 * c.weavingMoves, 0.0));
        // Has to be in place before the taunt starts, because the taunt takes its random values
        // from whichever source is current.
        engine::ScopedRandomSource scripted(draws);
        fresh.ChangeState(BossState::TAUNT);
        ExactSeconds(1);
        ExpectNear(fresh.GetTransform().GetLocalPosition(), {-3, 3, c.distance});
        ExpectNear(fresh.GetTransform().Forward(), {0, 0, 1}); // turned back from the attack
        // Three draws belong to each weaving move, so 6, 9 or 12 are used up by now: the whole
        // weave is planned ahead and not move by move.
        EXPECT_EQ(draws.Remaining(), 0u);
        // With every move at 1 s, plus 1 s for the way back, health 3 gives 2 + 1 = 3 s and health
        // 1 gives 4 + 1 = 5 s.
        EXPECT_DOUBLE_EQ(fresh.CurrentSequence().Duration(), c.weavingMoves + 1.0)
            << "the moves and the way back";
        ExactSeconds(1);
        // The easing ends a little short of its end value.
        ExpectNear(fresh.GetTransform().GetLocalPosition(), {2.5f, 3, c.distance},
                   1e-2f); // first to the right
        ExactSeconds(1);
        ExpectNear(fresh.GetTransform().GetLocalPosition(), {-3.5f, 3, c.distance},
                   1e-2f); // then to the left
        engine::Runtime::Destroy(&fresh.GetGameObject());
        RunFrames(1);
    }
}

TEST_F(BossTest, TheRandomPositionsKeepToTheirSide)
{
    // Uses the ordinary random source, so the checks are on ranges: x lies within half a unit of
    // -3 or 3, y between 3 and 5, and z is the distance passed in.
    for (int i = 0; i < 50; ++i)
    {
        const engine::Vector3 left = BossMovePattern::GetRandomPosition(9, true);
        const engine::Vector3 right = BossMovePattern::GetRandomPosition(9, false);
        EXPECT_TRUE(left.x >= -3.5f && left.x <= -2.5f) << left.x;
        EXPECT_TRUE(right.x >= 2.5f && right.x <= 3.5f) << right.x;
        EXPECT_TRUE(left.y >= 3 && left.y <= 5 && right.y >= 3 && right.y <= 5);
        EXPECT_EQ(left.z, 9);
    }
}

TEST_F(BossTest, OnABossLevelTheStartOfPlayBringsTheBossToItsFirstTauntAfterTheDelay)
{
    StartRun();
    EXPECT_EQ(boss->Health(), 3);
    EXPECT_EQ(boss->Resistance(), 2);
    EXPECT_TRUE(FigureShown());
    // The taunt has to begin between 2.1 s and 2.2 s after the start; the two checks close in on
    // the delay from both sides.
    Seconds(2.1);
    EXPECT_EQ(boss->GetBossState(), BossState::NOT_ASSIGNED);
    Seconds(0.1);
    EXPECT_EQ(boss->GetBossState(), BossState::TAUNT);
    Seconds(1);
    // Only z is compared, because the weaving that follows the approach changes x and y at random
    // but keeps the distance.
    EXPECT_NEAR(BossPosition().z, 5, 1e-3f);
}

TEST_F(BossTest, OnAStandardLevelTheBossHidesAndDropsNothing)
{
    StartRun("Default");
    ASSERT_FALSE(levels->IsBossLevel());
    ExpectNear(BossPosition(), {0, 20, 0});
    EXPECT_FALSE(FigureShown()) << "a hidden boss casts no shadow on the track";
    Seconds(4);
    EXPECT_EQ(boss->GetBossState(), BossState::NOT_ASSIGNED);
    // Gives the boss obstacles to drop, so that zero drops shows it ignores the event and not
    // merely that its count had run out.
    boss->ObstaclesToSpawnCount = 2;
    Leave(BossPath());
    EXPECT_EQ(Drops(), 0) << "the boss does not listen to the chisel";
}

TEST_F(BossTest, OnlyABigThrownRollWhileTheBossTauntsCostsItHealth)
{
    StartRun();
    Hit();
    EXPECT_EQ(boss->Health(), 3) << "before the first taunt";
    ReachFirstTaunt();
    Hit(1);
    EXPECT_EQ(boss->Health(), 3) << "a roll that is not thrown big";

    Hit();
    EXPECT_EQ(boss->Health(), 2);
    EXPECT_EQ(boss->GetBossState(), BossState::HIT);
    Hit();
    EXPECT_EQ(boss->Health(), 2) << "during HIT";
    // HIT turns into ATTACK by itself within this second; no call from the test is needed.
    Seconds(1);
    ASSERT_EQ(boss->GetBossState(), BossState::ATTACK);
    Hit();
    EXPECT_EQ(boss->Health(), 2) << "during ATTACK";
    EXPECT_EQ(boss->GetBossState(), BossState::ATTACK);
}

TEST_F(BossTest, AnAttackDropsThreeObstaclesOneAtOnceAndOneForEachBossPathElementLeft)
{
    StartRun();
    ReachFirstTaunt();
    Hit();
    Seconds(1);
    ASSERT_EQ(boss->GetBossState(), BossState::ATTACK);
    // Entering ATTACK drops the first of the three obstacles at once, which leaves a count of 2
    // for the path elements to come.
    EXPECT_EQ(Drops(), 1);
    EXPECT_EQ(boss->ObstaclesToSpawnCount, 2);

    Leave(Plain());
    // The event carries the entered element first and the left one second. A boss element left
    // while nothing is entered must not drop an obstacle.
    levels->ChiselGroup()->OnPathElementChanged.Raise(nullptr, &BossPath());
    EXPECT_EQ(Drops(), 1) << "a plain element left, or no element entered";
    Leave(BossPath());
    Leave(BossPath());
    EXPECT_EQ(Drops(), 3);
    EXPECT_EQ(boss->GetBossState(), BossState::ATTACK);
    // All three obstacles are down, so this element drops nothing and ends the attack instead: the
    // boss taunts again and the count goes to -1.
    Leave(BossPath());
    EXPECT_EQ(boss->GetBossState(), BossState::TAUNT);
    EXPECT_EQ(boss->ObstaclesToSpawnCount, -1);
    Leave(BossPath());
    EXPECT_EQ(Drops(), 3);

    // Besides the starting "Log" there are three drops. The first template is random, so
    // alternation guarantees one "Glass" and one "Wall", and the wildcard takes the third drop,
    // which may be either.
    EXPECT_THAT(PathNames(), ::testing::UnorderedElementsAre("Log", "Glass", "Wall", ::testing::_))
        << "the drops alternate between the two templates";
    Seconds(1);
    EXPECT_NEAR(BossPosition().z, 13, 1e-3f) << "the taunt at health 2";
}

TEST_F(BossTest, TheDropsTakeTheOnlyTemplateOrNeverTheSameTwiceInARow)
{
    StartRun();
    path->AddPathElement(ComingFrom::BOTTOM, 0, 0, 0, 0); // a second "Log": the drops go between them
    ASSERT_EQ(path->PathElements.size(), 2u);
    for (const std::vector<const char*>& templates :
         {std::vector<const char*>{kGlassPath}, std::vector<const char*>{kGlassPath, kWallPath}})
    {
        SCOPED_TRACE(::testing::Message() << templates.size() << " templates");
        boss->BossPathElements.clear();
        for (const char* element : templates)
            boss->BossPathElements.emplace_back(element);
        // Clears the memory of the previous draw, so an index left from the other template list
        // does not influence the first drop.
        boss->LastIDCalled = -1;
        std::vector<int> drawn;
        for (int i = 0; i < 6; ++i)
        {
            boss->SpawnObstacle();
            drawn.push_back(boss->LastIDCalled);
            // Each drop is inserted at index 2 and pushes earlier ones back, so this slot holds
            // the newest. Index 0 is "Glass" in both lists.
            EXPECT_EQ(path->PathElements[2]->GetName(),
                      templates.size() == 1 || drawn.back() == 0 ? "Glass" : "Wall")
                << "the drop goes two elements after the chisel's";
        }
        // With one template the rule against repeats has to give way, and index 0 is drawn six
        // times. With two, it forces strict alternation.
        if (templates.size() == 1)
            EXPECT_THAT(drawn, Each(0));
        else
            for (std::size_t i = 1; i < drawn.size(); ++i)
                EXPECT_NE(drawn[i], drawn[i - 1]);
    }
}

TEST_F(BossTest, NothingDropsOutsidePlayWithoutAPathOrWithoutTemplates)
{
    StartRun();
    boss->ObstaclesToSpawnCount = 3;
    states->ChangeState(run::GameState::FINISH);
    boss->SpawnObstacle();
    EXPECT_EQ(Drops(), 0) << "outside PLAY";
    states->ChangeState(run::GameState::PLAY);
    boss->ObstaclesToSpawnCount = 3; // the start of play ended the attack

    boss->BossPathElements.clear();
    engine::LogCapture capture;
    boss->SpawnObstacle();
    EXPECT_EQ(Drops(), 0);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "BossPathElements"), 1);
    // A drop that fails for want of templates does not use up an obstacle.
    EXPECT_EQ(boss->ObstaclesToSpawnCount, 3);
}

TEST_F(BossTest, TheThirdHitDestroysTheBossOnceAndEachHitPaysItsCoins)
{
    StartRun();
    int destroyed = 0;
    Boss::OnBossDestroyed.Subscribe([&] { ++destroyed; });
    std::vector<int> credits;
    ReachFirstTaunt();
    for (int hit = 0; hit < 2; ++hit)
    {
        Hit();
        credits.push_back(game->Credits());
        Seconds(1);
        // The second of waiting has brought the boss to ATTACK, from where TAUNT is allowed.
        // Without this change the next hit would cost no health.
        boss->ChangeState(BossState::TAUNT); // the attack ends early
    }
    EXPECT_THAT(credits, ElementsAre(105, 110));
    EXPECT_EQ(destroyed, 0);

    Hit();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(boss->GetBossState(), BossState::DIE);
    Hit();
    Hit();
    EXPECT_EQ(destroyed, 1) << "hits during DIE";
    EXPECT_EQ(boss->Health(), 0);
    // The destroyed event comes with the hit itself, but the 30 credits for the kill follow only
    // after the flight: 110 now, 140 two seconds later.
    EXPECT_EQ(game->Credits(), 110) << "the kill pays when the boss has flown up";
    Seconds(2);
    EXPECT_EQ(game->Credits(), 140);
    ExpectNear(BossPosition(), {0, 6, 7});
    Seconds(3);
    ExpectNear(BossPosition(), {0, 6, 7});
    EXPECT_FALSE(boss->CurrentSequence().IsActive()) << "a dead boss never weaves";
}

TEST_F(BossTest, AKillDuringTheTauntsFirstMoveNeverStartsTheWeaving)
{
    StartRun();
    // The taunt began by 2.2 s and its approach lasts 1 s, so the hit lands in the middle of that
    // move.
    Seconds(2.3); // the taunt's move has begun
    ASSERT_EQ(boss->GetBossState(), BossState::TAUNT);
    boss->SetHealth(1);
    Hit();
    // Runs well past the point where the approach would have ended and the weaving begun.
    Seconds(4);
    ExpectNear(BossPosition(), {0, 6, 7});
    EXPECT_FALSE(boss->CurrentSequence().IsActive());
}

TEST_F(BossTest, ANewPathRestoresHealthAndStartsTheCycleAfresh)
{
    StartRun();
    ReachFirstTaunt();
    Hit();
    ASSERT_EQ(boss->GetBossState(), BossState::HIT);
    levels->ResetPath();
    EXPECT_EQ(boss->Health(), 3);
    // ChangeState() refuses NOT_ASSIGNED from every state, so the reset has to get there by
    // another way.
    EXPECT_EQ(boss->GetBossState(), BossState::NOT_ASSIGNED);
    EXPECT_EQ(boss->ObstaclesToSpawnCount, -1);
    ExpectNear(BossPosition(), {0, 20, 0});
    // The attack would follow within 1 s of the hit, so 2 s is long enough for a leftover timer to
    // show itself.
    Seconds(2);
    EXPECT_EQ(boss->GetBossState(), BossState::NOT_ASSIGNED) << "the hit's pending attack is cancelled";
    ExpectNear(BossPosition(), {0, 20, 0});

    boss->StartBoss(Boss::kStartDelay);
    Seconds(2.2);
    EXPECT_EQ(boss->GetBossState(), BossState::TAUNT);
}

TEST_F(BossTest, TheLevelPathIsPassedOnceTheChiselIsBeyondTheElementsEnd)
{
    StartRun();
    PathElementScript& element = Plain();
    // The element's end lies at its position plus EndPos, 10 + 12 = 22. Standing exactly on 22
    // does not count as passed; 22.5 does.
    element.GetTransform().SetPosition({0, 0, 10});
    element.EndPos = 12;
    engine::Transform& chisel = levels->ChiselGroup()->GetTransform();
    chisel.SetPosition({0, 0, 22});
    EXPECT_FALSE(boss->IsLevelPathPassed(element));
    chisel.SetPosition({0, 0, 22.5f});
    EXPECT_TRUE(boss->IsLevelPathPassed(element));
}

} // namespace
} // namespace testing
} // namespace course
