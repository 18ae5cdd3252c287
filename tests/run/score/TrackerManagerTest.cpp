/*
 * Checks how a tracker turns game events into the counters of one run and into mission steps. The
 * fixture replaces the mission link with a recorder and initializes a tracker; the tests then
 * raise the static events of breaks, score, coins, loot boxes and game states and read the current
 * record. Init must come first, since it creates the record and subscribes. Each entry into the
 * idle state swaps in a new record, while code that holds the old shared pointer keeps its values.
 */
#include "run/score/TrackerManager.h"

#include "course/lootboxes/LootBoxScript.h"
#include "course/obstacles/SawScript.h"
#include "course/obstacles/WallScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeInfo.h"
#include "run/breaking/Breaker.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"
#include "run/roll/SpiralScrit.h"
#include "run/score/ScoreManager.h"
#include "tests/support/RuntimeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace run
{
namespace
{

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Mission = std::pair<std::string, int>;

// Neither a chisel nor a roll, so a break by it must leave both breaker counters at zero while the
// broken object is still counted.
class OtherBreaker : public Breaker
{
    ENGINE_TYPE(OtherBreaker, Breaker)
};
ENGINE_REGISTER_TYPE(OtherBreaker, "tests.run.score.OtherBreaker") {}

// A wall of a derived class still counts as a wall.
class ReinforcedWall : public course::WallScript
{
    ENGINE_TYPE(ReinforcedWall, course::WallScript)
};
ENGINE_REGISTER_TYPE(ReinforcedWall, "tests.run.score.ReinforcedWall") {}

// Not a wall or a saw, and not even an IBreakable: the break event takes any component, and this
// one must add no mission step.
class OtherBreakable : public engine::Component
{
    ENGINE_TYPE(OtherBreakable, engine::Component)
};
ENGINE_REGISTER_TYPE(OtherBreakable, "tests.run.score.OtherBreakable") {}

// A started tracker whose mission counters are recorded.
class TrackerManagerTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        // The link is replaced before the tracker exists, so no step can reach another target. The
        // id arrives as a view and is copied into a string, because the list is read after the
        // call has returned.
        TrackerManager::Links.IncrementMission = [this](std::string_view id, int quantity)
        { missions.emplace_back(std::string(id), quantity); };
        tracker = engine::GameObject::Create("TrackerManager").AddComponent<TrackerManager>();
        tracker->Init();
    }

    // Looks up the current record on each call, so it follows a swap to a new one. It may be used
    // only after Init, because before that the pointer is null.
    RunData& Record() const { return *tracker->CurrentRunData(); }

    // A component of type T on an inactive object: it never wakes, so a chisel or a roll needs no scene.
    template <typename T> static T& Dormant(const char* name)
    {
        engine::GameObject& object = engine::GameObject::Create(name);
        // The object is made inactive before the component is added; in the other order the
        // component could wake at once.
        object.SetActive(false);
        return *object.AddComponent<T>();
    }

    TrackerManager* tracker = nullptr;
    std::vector<Mission> missions;
};

// Pairs each of three breakers with each of four broken objects, which shows that the two
// classifications do not influence each other. A saw broken by a roll, for example, gives one roll
// break, one saw and one BreakSaw step, and a box broken by the glove gives nothing.
TEST_F(TrackerManagerTest, ABreakCountsByItsBreakerAndByWhatBrokeIndependently)
{
    struct BreakerCase
    {
        const char* name;
        Breaker* breaker;
        int byChisel, bySpiral;
    };
    struct BreakableCase
    {
        const char* name;
        engine::Component* breakable;
        int walls, saws;
        std::vector<Mission> missions;
    };
    const BreakerCase breakers[] = {{"chisel", &Dormant<ChiselScript>("Chisel"), 1, 0},
                                    {"roll", &Dormant<SpiralScrit>("Roll"), 0, 1},
                                    {"glove", &Dormant<OtherBreaker>("Glove"), 0, 0}};
    const BreakableCase breakables[] = {
        {"wall", &Dormant<course::WallScript>("Wall"), 1, 0, {{"BreakWall", 1}}},
        {"reinforced wall", &Dormant<ReinforcedWall>("Reinforced"), 1, 0, {{"BreakWall", 1}}},
        {"saw", &Dormant<course::SawScript>("Saw"), 0, 1, {{"BreakSaw", 1}}},
        {"box", &Dormant<OtherBreakable>("Box"), 0, 0, {}}};
    for (const BreakerCase& by : breakers)
        for (const BreakableCase& broken : breakables)
        {
            // A new record and an empty list for each pair let the expected counts be absolute
            // instead of running totals.
            tracker->SetCurrentRunData(std::make_shared<RunData>());
            missions.clear();
            Breaker::OnBreak.Raise(*by.breaker, *broken.breakable);
            const std::string label = std::string(broken.name) + " broken by " + by.name;
            EXPECT_EQ(Record().NbDestroyedWithChisel, by.byChisel) << label;
            EXPECT_EQ(Record().NbDestroyedWithSpiral, by.bySpiral) << label;
            EXPECT_EQ(Record().NbWallDestroyed, broken.walls) << label;
            EXPECT_EQ(Record().NbSawDestroyed, broken.saws) << label;
            EXPECT_EQ(missions, broken.missions) << label;
        }
}

// The record adds up the amounts, 5 + 1 = 6, while the mission counts the gains, so each raise is
// one step whatever its size.
TEST_F(TrackerManagerTest, EachCoinGainFeedsOneMissionStepAndItsAmount)
{
    GameScript::OnCreditsAdded.Raise(5);
    GameScript::OnCreditsAdded.Raise(1);
    EXPECT_EQ(Record().NbCoinsCollected, 6);
    EXPECT_THAT(missions, ElementsAre(Mission{"CollectCoins", 1}, Mission{"CollectCoins", 1}));
}

// Each opened box gives a HitLootBox step, and a jackpot adds HitJackpot after it. Coins depend on
// the pattern and not on the type: 40 from a finish-line jackpot are added to EndCoinsCollected,
// while the same 40 from a ONE_RAW box are not.
TEST_F(TrackerManagerTest, OpenedLootBoxesCountAndOnlyFinishLineBoxesAddTheirCoins)
{
    struct BoxCase
    {
        course::LootBoxType type;
        course::LootBoxPatternType pattern;
        int amount;
        int endCoins;
        std::vector<Mission> missions;
    };
    using course::LootBoxPatternType;
    using course::LootBoxType;
    const BoxCase cases[] = {
        {LootBoxType::JACKPOT,
         LootBoxPatternType::FINISH_LINE,
         40,
         40,
         {{"HitLootBox", 1}, {"HitJackpot", 1}}},
        {LootBoxType::JACKPOT, LootBoxPatternType::ONE_RAW, 40, 0, {{"HitLootBox", 1}, {"HitJackpot", 1}}},
        {LootBoxType::STANDARD, LootBoxPatternType::FINISH_LINE, 7, 7, {{"HitLootBox", 1}}},
        {LootBoxType::DEADLY, LootBoxPatternType::THREE_RAW, 0, 0, {{"HitLootBox", 1}}}};
    for (const BoxCase& c : cases)
    {
        tracker->SetCurrentRunData(std::make_shared<RunData>());
        missions.clear();
        course::LootBoxScript::OnLootBoxOpened.Raise(c.type, c.pattern, c.amount);
        EXPECT_EQ(Record().EndCoinsCollected, c.endCoins) << static_cast<int>(c.type);
        EXPECT_EQ(missions, c.missions) << static_cast<int>(c.type);
        EXPECT_EQ(Record().NbCoinsCollected, 0) << "box coins reach the record through the balance only";
    }
}

// The tracker sums the gains, 30 + 12 = 42, and ignores the changed event. If it listened to both,
// each raise in score would be counted twice, and the drop to 10 would disturb the total.
TEST_F(TrackerManagerTest, OnlyScoreGainsAddToTheScore)
{
    ScoreManager::OnScoreChanged.Raise(30);
    ScoreManager::OnScoreAdded.Raise(30);
    ScoreManager::OnScoreChanged.Raise(42);
    ScoreManager::OnScoreAdded.Raise(12);
    ScoreManager::OnScoreChanged.Raise(10); // a lower score: no gain is announced
    EXPECT_EQ(Record().Score, 42);
    EXPECT_THAT(missions, ElementsAre(Mission{"ScorePoint", 30}, Mission{"ScorePoint", 12}));
}

// The sizes come in no sorted order, so 7 must survive both the smaller 5 and the 0 that follow
// it.
TEST_F(TrackerManagerTest, TheLargestRollKeepsTheLongest)
{
    for (int size : {3, 7, 5, 0})
        tracker->SetLargestRoll(size);
    EXPECT_EQ(Record().LargestRoll, 7);
}

TEST_F(TrackerManagerTest, EachEntryIntoIdleStartsANewRecordAndOtherStatesKeepIt)
{
    GameStateManager& states = *engine::GameObject::Create("States").AddComponent<GameStateManager>();
    // Holding the shared pointer keeps the first record alive after the swap and allows a check by
    // identity, which equal contents could not give.
    const std::shared_ptr<RunData> first = tracker->CurrentRunData();
    GameScript::OnCreditsAdded.Raise(3);
    for (GameState state : {GameState::PLAY, GameState::FINISH, GameState::WIN, GameState::LOSE})
    {
        states.ChangeState(state);
        EXPECT_EQ(tracker->CurrentRunData(), first) << GameStateName(state);
    }
    GameScript::OnCreditsAdded.Raise(2); // a result screen's reward counts in the same record

    states.ChangeState(GameState::IDLE);
    const std::shared_ptr<RunData> second = tracker->CurrentRunData();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->NbCoinsCollected, 0);
    // The sum is 3 coins from before the states changed plus 2 from after LOSE; the swap has not
    // reset the record it replaced.
    EXPECT_EQ(first->NbCoinsCollected, 5) << "a reader that kept the old record keeps its values";

    // The event is raised directly, without going through ChangeState, so the tracker sees IDLE
    // twice in a row and must start another record even so.
    GameStateManager::OnGameStateChanged.Raise(GameState::IDLE); // a second IDLE without a run between
    EXPECT_NE(tracker->CurrentRunData(), second);
}

TEST_F(TrackerManagerTest, InitMakesTheFirstRecordAndASecondInitChangesNothing)
{
    TrackerManager& fresh = *engine::GameObject::Create("Fresh").AddComponent<TrackerManager>();
    EXPECT_EQ(fresh.CurrentRunData(), nullptr);
    // Counted after the component is added but before Init, so the difference of 1 at the end
    // belongs to the two Init calls together.
    const std::size_t creditListeners = GameScript::OnCreditsAdded.ListenerCount();
    fresh.Init();
    ASSERT_NE(fresh.CurrentRunData(), nullptr);
    const std::shared_ptr<RunData> record = fresh.CurrentRunData();
    fresh.Init();
    EXPECT_EQ(fresh.CurrentRunData(), record);
    EXPECT_EQ(GameScript::OnCreditsAdded.ListenerCount(), creditListeners + 1);

    // This tracker was already initialized by the fixture, so the call must not subscribe it
    // again. A double subscription would show as 8 coins in its record and a third mission step.
    tracker->Init();
    GameScript::OnCreditsAdded.Raise(4);
    EXPECT_EQ(Record().NbCoinsCollected, 4);
    EXPECT_EQ(record->NbCoinsCollected, 4);
    EXPECT_EQ(missions.size(), 2u) << "one step per tracker";
}

// Compares the listener counts of the five events before and after the tracker's destruction, then
// raises four of them to show that neither the missions nor the old record react any more.
TEST_F(TrackerManagerTest, DestroyRemovesAllFiveSubscriptions)
{
    const auto listeners = []
    {
        return std::vector<std::size_t>{
            Breaker::OnBreak.ListenerCount(), ScoreManager::OnScoreAdded.ListenerCount(),
            course::LootBoxScript::OnLootBoxOpened.ListenerCount(),
            GameScript::OnCreditsAdded.ListenerCount(), GameStateManager::OnGameStateChanged.ListenerCount()};
    };
    const std::vector<std::size_t> before = listeners();
    const std::shared_ptr<RunData> record = tracker->CurrentRunData();
    engine::Runtime::Destroy(&tracker->GetGameObject());
    // The second request for the same object must not remove more than one listener per event,
    // which the comparison below would reveal.
    engine::Runtime::Destroy(&tracker->GetGameObject());
    RunFrames(1);
    std::vector<std::size_t> after = listeners();
    // Adding one to each count lets the whole list be compared at once and shows which event
    // differs on a failure.
    for (std::size_t& count : after)
        ++count;
    EXPECT_EQ(after, before) << "one listener fewer on each event";

    Breaker::OnBreak.Raise(Dormant<ChiselScript>("Chisel"), Dormant<course::WallScript>("Wall"));
    ScoreManager::OnScoreAdded.Raise(10);
    course::LootBoxScript::OnLootBoxOpened.Raise(course::LootBoxType::JACKPOT,
                                                 course::LootBoxPatternType::FINISH_LINE, 40);
    GameScript::OnCreditsAdded.Raise(5);
    EXPECT_THAT(missions, IsEmpty());
    EXPECT_EQ(record->ToString(), RunData().ToString());
    // Checked separately because ToString leaves this field out, so equal texts would not reveal
    // finish-line coins added by mistake.
    EXPECT_EQ(record->EndCoinsCollected, 0);
}

TEST(RunDataTest, TheTextFormPrintsBreaksCoinsWallsSawsAndScore)
{
    RunData record;
    EXPECT_EQ(
        record.ToString(),
        "Destroy chisel 0\nDestroy Spiral 0\nCoins collected 0\nWall destroy 0\nSaw destroy 0\nScore 0\n");
    // Each field gets a different value, so a swapped pair would change the text. FeverUsed,
    // EndCoinsCollected, LargestRoll and NbRollsCreated are set as well to show that they are not
    // printed. Designated initializers must follow the order in which RunData declares its fields.
    record = {.NbDestroyedWithChisel = 1,
              .NbDestroyedWithSpiral = 2,
              .NbCoinsCollected = 345,
              .NbWallDestroyed = 4,
              .NbSawDestroyed = 5,
              .FeverUsed = true,
              .EndCoinsCollected = 6,
              .LargestRoll = 7,
              .Score = 1200,
              .NbRollsCreated = 9};
    EXPECT_EQ(record.ToString(),
              "Destroy chisel 1\nDestroy Spiral 2\nCoins collected 345\nWall destroy 4\nSaw "
              "destroy 5\nScore 1200\n");
}

} // namespace
} // namespace run
