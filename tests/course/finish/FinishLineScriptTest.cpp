/*
 * Checks what crossing a finish line does, which box pattern a line shows and how a new line takes
 * over from the current one. The chisel moves the run from PLAY to FINISH, while a roll is given
 * an upward acceleration. Most crossing tests hand colliders straight to OnTriggerEnter, and one
 * drives the chisel through real physics steps. A line becomes current in its first frame and
 * there finds the line it replaces, so tests with a replayed line run a frame after making each of
 * the two.
 */
#include "course/finish/FinishLineScript.h"

#include "course/finish/EndOfTheRoadScript.h"
#include "course/lootboxes/LootBoxCreatorScript.h"
#include "course/lootboxes/LootBoxPatternScript.h"
#include "engine/core/AssetSource.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Templates.h"
#include "engine/math/Random.h"
#include "engine/physics/CollisionListener.h"
#include "run/behaviours/ConstantAcceleration.h"
#include "tests/course/finish/FinishLineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace course::testing
{

// Counts every collider that enters its object's trigger.
class TriggerCounter : public engine::Component, public engine::CollisionListener
{
    ENGINE_TYPE(TriggerCounter, engine::Component)
public:
    int Entered = 0;
    void OnTriggerEnter(engine::Collider&) override { ++Entered; }
};
ENGINE_REGISTER_TYPE(TriggerCounter, "course_tests.TriggerCounter")
{
    // Declared as an interface of the type, beside the component base that ENGINE_TYPE names.
    type.Implements<engine::CollisionListener>();
}

namespace
{

using run::GameState;
using ::testing::ElementsAre;

class FinishLineScriptTest : public FinishLineFixture
{
protected:
    // Moves the chisel's root from its z to `toZ` in steps of 0.25, one physics step each, so that each of
    // its colliders overlaps the line in some step.
    static void Drive(ChiselParts& chisel, float toZ)
    {
        engine::Transform& root = chisel.chisel->GetTransform();
        while (root.GetPosition().z < toZ)
        {
            // The step is half the depth of the line's box and of the front sensor, both 0.5, so
            // neither can jump over the other.
            root.SetPosition(root.GetPosition() + engine::Vector3(0, 0, 0.25f));
            RunFrames(1);
        }
    }
};

TEST_F(FinishLineScriptTest, TheChiselEntersFinishOncePerLineThoughEachOfItsCollidersCrossesIt)
{
    FinishLineScript& first = MakeFinishLine(10);
    TriggerCounter* entered = first.GetGameObject().AddComponent<TriggerCounter>();
    ChiselParts chisel = MakeChisel(0);
    // The line's box spans z 9.75 to 10.25. The front sensor reaches 0.85 ahead of the root and
    // the blade's box ends at the root, so they enter in different steps, near root z 9 and 10.
    Drive(chisel, 14);
    // Without this, a single crossing could just mean that only one collider had reached the line.
    ASSERT_EQ(entered->Entered, 2) << "the blade and the front both entered the line";
    EXPECT_EQ(crossings, 1);
    EXPECT_THAT(changes, ElementsAre(GameState::FINISH));

    // A replayed finish: the run is back in PLAY and a new line lies ahead.
    states->ChangeState(GameState::PLAY);
    // The ends of the road lie at z 58 and 68, beyond the whole drive, so no WIN gets into the
    // recorded states.
    MakeFinishLine(20);
    Drive(chisel, 24);
    EXPECT_EQ(crossings, 2);
    EXPECT_THAT(changes, ElementsAre(GameState::FINISH, GameState::PLAY, GameState::FINISH));
}

TEST_F(FinishLineScriptTest, OnlyTheChiselCrossesTheLineAndOnlyARollIsLifted)
{
    struct Case
    {
        const char* what;
        int crossings;
        size_t lifts;
    };
    const Case cases[] = {{"blade", 1, 0}, {"front", 1, 0}, {"roll", 0, 1}, {"wall", 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A crossing leaves the run in FINISH and adds to the counter. Starting the fixture anew
        // gives each case a run in PLAY with nothing crossed.
        TearDown();
        SetUp();
        FinishLineScript& line = MakeFinishLine(10);
        const ChiselParts chisel = MakeChisel(0);
        engine::GameObject& roll = MakeRoll(-5);
        engine::GameObject& wall = engine::GameObject::Create("Wall");
        wall.AddComponent<engine::BoxCollider>();
        const std::string what = c.what;
        engine::Collider& entering = what == "blade"   ? *chisel.blade
                                     : what == "front" ? *chisel.front
                                     : what == "roll"  ? *roll.GetComponent<engine::Collider>()
                                                       : *wall.GetComponent<engine::Collider>();
        // No frame is run in this test, so nothing falls or collides, and the chosen collider is
        // the only one to enter.
        line.OnTriggerEnter(entering);
        EXPECT_EQ(crossings, c.crossings);
        EXPECT_EQ(states->CurrentState(), c.crossings ? GameState::FINISH : GameState::PLAY);
        EXPECT_EQ(roll.GetComponents<run::ConstantAcceleration>().size(), c.lifts);
        EXPECT_TRUE(
            chisel.chisel->GetGameObject().GetComponentsInChildren<run::ConstantAcceleration>(true).empty());
    }
}

TEST_F(FinishLineScriptTest, ARollIsLiftedOnceAtMinusTwiceGravity)
{
    FinishLineScript& line = MakeFinishLine(10);
    FinishLineScript& other = MakeFinishLine(30);
    engine::GameObject& roll = MakeRoll(0);
    engine::Collider& collider = *roll.GetComponent<engine::Collider>();
    line.OnTriggerEnter(collider);
    line.OnTriggerEnter(collider);
    // A guard kept by each line would let this second line add another acceleration, so the roll
    // itself has to show that it was already lifted.
    other.OnTriggerEnter(collider);
    const std::vector<run::ConstantAcceleration*> lifts = roll.GetComponents<run::ConstantAcceleration>();
    ASSERT_EQ(lifts.size(), 1u) << "once per roll, whichever line and however often";
    EXPECT_EQ(lifts[0]->Acceleration, engine::Physics::GetGravity() * -2.0f) << "a net rise of one gravity";
}

// Lines whose box creators hold three finish-line pattern templates in memory.
class FinishLinePatternTest : public FinishLineFixture
{
protected:
    void SetUp() override
    {
        FinishLineFixture::SetUp();
        // A fixed seed makes the draws repeatable, so the test that expects all three patterns
        // does not depend on luck.
        engine::Random::InitState(1);
        std::vector<std::pair<std::string, std::string>> files;
        // Each template's root is named like its file, so the name of a created pattern tells
        // which template it came from.
        for (const char* name : kPatterns)
            files.emplace_back(PatternPath(name),
                               std::string(R"({"kind": "template", "root": {"name": ")") + name +
                                   R"(", "components": [{"type": "course.LootBoxPatternScript",
                                   "fields": {"PatternType": "FINISH_LINE"}}]}})");
        engine::Templates::ResetForTests();
        engine::AssetSource::InstallMemory(std::move(files));
    }
    void TearDown() override
    {
        // The base fixture is torn down first, while the template files are still installed.
        FinishLineFixture::TearDown();
        engine::AssetSource::InstallMemory({});
    }

    static std::string PatternPath(const std::string& name) { return "templates/" + name + ".json"; }

    // A finish line whose creator (made for the line, creating nothing by itself) holds `patterns`.
    static FinishLineScript& MakeLineWithBoxes(float z, const std::vector<std::string>& patterns)
    {
        FinishLineScript& line = MakeFinishLine(z);
        engine::GameObject& boxes = engine::GameObject::Create("LootBoxes", &line.GetTransform());
        // CreateOnAwake has to be false before the creator wakes, so the object stays inactive
        // until its fields are set.
        boxes.SetActive(false);
        LootBoxCreatorScript* creator = boxes.AddComponent<LootBoxCreatorScript>();
        creator->CreateOnAwake = false;
        for (const std::string& name : patterns)
            creator->PatternsFinishLineRef.emplace_back(PatternPath(name));
        boxes.SetActive(true);
        line.LootBoxCreator = creator;
        return line;
    }
    // Two lines hold separate pattern objects, so they are compared by name. An empty name means
    // that the line shows none.
    static std::string Shown(const FinishLineScript& line)
    {
        const LootBoxPatternScript* pattern = line.LootBoxCreator->CurrentPattern.Get();
        return pattern ? pattern->GetName() : "";
    }

    static constexpr const char* kPatterns[] = {"Gold", "Pyramid", "Stairs"};
};

TEST_F(FinishLinePatternTest, LevelOneShowsTheFirstPatternOnEveryLine)
{
    SetLevel(1);
    const std::vector<std::string> all(std::begin(kPatterns), std::end(kPatterns));
    FinishLineScript& first = MakeLineWithBoxes(10, all);
    RunFrames(1);
    // Its list also holds Gold, the pattern of the line before, but in another place. Showing
    // Stairs proves that level one takes the first entry of each line's own list and copies
    // nothing.
    FinishLineScript& replay = MakeLineWithBoxes(100, {"Stairs", "Gold"});
    RunFrames(1);
    EXPECT_EQ(Shown(first), "Gold");
    EXPECT_EQ(Shown(replay), "Stairs");
}

TEST_F(FinishLinePatternTest, LaterLevelsDrawAPatternAndAReplayedLineShowsTheSameOneByName)
{
    SetLevel(3);
    const std::vector<std::string> all(std::begin(kPatterns), std::end(kPatterns));
    std::set<std::string> drawn;
    for (int i = 0; i < 12; ++i)
    {
        FinishLineScript& line = MakeLineWithBoxes(10 + 200 * i, all);
        // Makes the line current with its pattern drawn before the replay exists, as the replay
        // copies from the current line.
        RunFrames(1);
        FinishLineScript& replay = MakeLineWithBoxes(100 + 200 * i, all);
        RunFrames(1);
        ASSERT_NE(Shown(line), "");
        EXPECT_EQ(Shown(replay), Shown(line));
        drawn.insert(Shown(line));
        // Without this the next round's first line would count as a replay and copy the pattern,
        // so all twelve rounds would show the same one.
        FinishLineScript::ClearCurrentFinishLine();
    }
    EXPECT_EQ(drawn.size(), 3u) << "drawn at random";

    FinishLineScript& bare = MakeLineWithBoxes(5000, {}); // shows no pattern: nothing to copy
    RunFrames(1);
    // Follows a line without a pattern, so it has to draw one from its own list.
    FinishLineScript& replay = MakeLineWithBoxes(5100, all);
    RunFrames(1);
    EXPECT_EQ(Shown(bare), "");
    EXPECT_NE(Shown(replay), "");
}

TEST_F(FinishLinePatternTest, TheNewestLineIsCurrentOnATriggerAndStopsTheOneItReplaces)
{
    // These lines have no box creator, so becoming current and stopping the older line must work
    // without one.
    FinishLineScript& old = MakeFinishLine(10);
    EXPECT_EQ(FinishLineScript::CurrentFinishLine(), nullptr) << "not before its first frame";
    RunFrames(1);
    EXPECT_EQ(FinishLineScript::CurrentFinishLine(), &old);
    EXPECT_TRUE(old.GetComponent<engine::BoxCollider>()->IsTrigger());

    FinishLineScript& replay = MakeFinishLine(100);
    RunFrames(1);
    EXPECT_EQ(FinishLineScript::CurrentFinishLine(), &replay);
    EXPECT_FALSE(old.IsEnabled());
    EXPECT_TRUE(EndOf(old).Stopped);
    EXPECT_TRUE(replay.IsEnabled());
    EXPECT_FALSE(EndOf(replay).Stopped);

    // Undoes both halves of the stop: the line's script is enabled again and its end of the road
    // is no longer stopped.
    old.EnableFinishLine();
    EXPECT_TRUE(old.IsEnabled());
    EXPECT_FALSE(EndOf(old).Stopped);
}

} // namespace
} // namespace course::testing
