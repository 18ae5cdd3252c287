#include "course/finish/FinishLineScript.h"

#include "course/finish/EndOfTheRoadScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/physics/CollisionListener.h"
#include "run/behaviours/ConstantAcceleration.h"
#include "tests/course/finish/FinishLineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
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
    Drive(chisel, 14);
    ASSERT_EQ(entered->Entered, 2) << "the blade and the front both entered the line";
    EXPECT_EQ(crossings, 1);
    EXPECT_THAT(changes, ElementsAre(GameState::FINISH));

    // A replayed finish: the run is back in PLAY and a new line lies ahead.
    states->ChangeState(GameState::PLAY);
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
    other.OnTriggerEnter(collider);
    const std::vector<run::ConstantAcceleration*> lifts = roll.GetComponents<run::ConstantAcceleration>();
    ASSERT_EQ(lifts.size(), 1u) << "once per roll, whichever line and however often";
    EXPECT_EQ(lifts[0]->Acceleration, engine::Physics::GetGravity() * -2.0f) << "a net rise of one gravity";
}

// The pattern a line asks its box creator for (name, random), and the names the lines show.
struct PatternCall
{
    std::string name;
    bool random = false;
    bool operator==(const PatternCall&) const = default;
};

void PrintTo(const PatternCall& call, std::ostream* out)
{
    *out << '"' << call.name << '"' << (call.random ? " random" : "");
}

class FinishLinePatternTest : public FinishLineFixture
{
protected:
    void SetUp() override
    {
        FinishLineFixture::SetUp();
        calls.clear();
        FinishLineScript::Links.CreatePattern = [this](FinishLineScript&, const std::string& name,
                                                       bool random) {
            calls.push_back({name, random});
        };
        FinishLineScript::Links.CurrentPatternName = [this](const FinishLineScript&) { return shown; };
    }

    std::vector<PatternCall> calls;
    std::string shown; // the name every line reports for the pattern on show
};

TEST_F(FinishLinePatternTest, TheFirstPatternOnLevelOneACopyByNameOnAReplayElseARandomOne)
{
    struct Case
    {
        int level;
        std::string shownByTheReplacedLine;
        PatternCall first;
        PatternCall replay;
    };
    const Case cases[] = {
        {1, "Pyramid", {"", false}, {"", false}},
        {3, "Pyramid", {"", true}, {"Pyramid", false}},
        {3, "", {"", true}, {"", true}}, // the replaced line showed no pattern: nothing to copy
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        TearDown();
        SetUp();
        SetLevel(c.level);
        shown = c.shownByTheReplacedLine;
        MakeFinishLine(10);
        RunFrames(1);
        MakeFinishLine(100);
        RunFrames(1);
        EXPECT_THAT(calls, ElementsAre(c.first, c.replay));
    }
}

TEST_F(FinishLinePatternTest, TheNewestLineIsCurrentOnATriggerAndStopsTheOneItReplaces)
{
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

    old.EnableFinishLine();
    EXPECT_TRUE(old.IsEnabled());
    EXPECT_FALSE(EndOf(old).Stopped);
}

} // namespace
} // namespace course::testing
