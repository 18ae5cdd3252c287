/*
 * Checks how the game's objects are turned into the plain data the scripted player plays from:
 * stretches of wood, obstacles, pickups and the whole world. The fixture builds a path of
 * elements, logs and obstacles out of real components at known positions, and the tests compare
 * what the Read functions return with values worked out by hand. Positions are given in an
 * element's space and expected in world space, so most expectations are the element's z plus a
 * local offset.
 */
#include "app/autoplay/AutoplayWorld.h"

#include "course/path/PathElementScript.h"
#include "course/path/PathScript.h"
#include "course/path/Section.h"
#include "course/pickups/CoinScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "run/breaking/Breaker.h"
#include "run/breaking/IBreakable.h"
#include "run/chisel/ChiselScript.h"
#include "tests/support/RuntimeFixture.h"

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace app::autoplay
{
namespace
{

using ::testing::ElementsAre;

// The edges of a box come out of transform arithmetic, so they are compared within 1e-4 instead of
// exactly; a turned box in particular cannot be expected to land on round numbers.
MATCHER_P5(IsObstacle, kind, nearZ, farZ, minX, maxX, "")
{
    constexpr float kTolerance = 1e-4f;
    return arg.kind == kind && std::abs(arg.nearZ - nearZ) < kTolerance &&
           std::abs(arg.farZ - farZ) < kTolerance && std::abs(arg.minX - minX) < kTolerance &&
           std::abs(arg.maxX - maxX) < kTolerance;
}

class TestBreaker : public run::Breaker
{
    ENGINE_TYPE(TestBreaker, run::Breaker)
};
ENGINE_REGISTER_TYPE(TestBreaker, "tests.autoplay.TestBreaker") {}

// An obstacle of a given resistance that `forcedBy` breaks whatever its strength.
class TestObstacle : public engine::Component, public run::IBreakable
{
    ENGINE_TYPE(TestObstacle, engine::Component)
public:
    int Resistance() const override { return m_Resistance; }
    void SetResistance(int resistance) override { m_Resistance = resistance; }
    void Break(run::Breaker&) override {}
    // Compares addresses, so the rule holds for one particular breaker object. With forcedBy left
    // null no breaker matches, and the resistance alone decides.
    bool IsForceBreaker(const run::Breaker& breaker) const override { return &breaker == forcedBy; }

    const run::Breaker* forcedBy = nullptr;

private:
    int m_Resistance = 0;
};
ENGINE_REGISTER_TYPE(TestObstacle, "tests.autoplay.TestObstacle")
{
    type.Implements<run::IBreakable>();
}

struct LogSpec
{
    float x = 0;
    float z = 0; // in the element
    float length = 24;
    float height = 0; // above the element
};

class AutoplayWorldTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        m_Path = &engine::GameObject::Create("Path");
        m_Path->AddComponent<course::PathScript>();
    }

    // A path element at world z `elementZ` under the path, with its logs (sections) in list order.
    course::PathElementScript& AddElement(float elementZ, const std::vector<LogSpec>& logs)
    {
        engine::GameObject& object = engine::GameObject::Create("Element", &m_Path->GetTransform());
        object.GetTransform().SetPosition({0, 0, elementZ});
        engine::GameObject::Create("MarkerStart", &object.GetTransform());
        engine::GameObject::Create("MarkerEnd", &object.GetTransform())
            .GetTransform()
            .SetLocalPosition({0, 0, 48});
        for (const LogSpec& log : logs)
        {
            engine::GameObject& section = engine::GameObject::Create("Section", &object.GetTransform());
            section.GetTransform().SetLocalPosition({log.x, log.height, log.z});
            section.AddComponent<course::Section>()->Lenght = log.length;
        }
        auto* element = object.AddComponent<course::PathElementScript>(); // takes its sections when it wakes
        m_Path->GetComponent<course::PathScript>()->PathElements.emplace_back(element);
        return *element;
    }

    const course::PathScript& Path() { return *m_Path->GetComponent<course::PathScript>(); }

    // An obstacle on `element` at local (x, z): a box 1.5 wide, 1 high and 0.4 deep, standing on the wood.
    TestObstacle& AddObstacle(course::PathElementScript& element, float x, float z, int resistance)
    {
        engine::GameObject& object = engine::GameObject::Create("Obstacle", &element.GetTransform());
        object.GetTransform().SetLocalPosition({x, 0, z});
        auto* box = object.AddComponent<engine::BoxCollider>();
        box->SetSize({1.5f, 1, 0.4f});
        box->SetCenter({0, 0.5f, 0});
        box->SetTrigger(true);
        auto* obstacle = object.AddComponent<TestObstacle>();
        obstacle->SetResistance(resistance);
        return *obstacle;
    }

    engine::GameObject* m_Path = nullptr;
};

TEST_F(AutoplayWorldTest, LogsEndToEndOnOneLaneAndHeightAreOneStretch)
{
    // The first three logs run 0 to 24, 24 to 48 and 48 to 72 on lane 0 and merge across the
    // element border. The fourth starts at 48 + 30 = 78 and is 12 long, so it ends at 90; the last
    // covers 96 to 120, half a unit higher.
    AddElement(0, {{.x = 0, .z = 0}, {.x = 0, .z = 24}});
    AddElement(48, {{.x = 0, .z = 0}, {.x = 1.5f, .z = 30, .length = 12}});
    AddElement(96, {{.x = 1.5f, .z = 0, .height = 0.5f}});

    EXPECT_THAT(ReadStretches(Path()),
                ElementsAre(Stretch{.startZ = 0, .endZ = 72, .x = 0},
                            Stretch{.startZ = 78, .endZ = 90, .x = 1.5f},
                            Stretch{.startZ = 96, .endZ = 120, .x = 1.5f, .diggingHeight = 0.5f}))
        << "a gap, a lane change and a change of height each start a stretch";
}

TEST_F(AutoplayWorldTest, TwinLogsKeepTheChiselsOrderAndEachContinuesItsOwnLane)
{
    AddElement(0, {{.x = -1.5f, .z = 0, .length = 48}, {.x = 1.5f, .z = 0, .length = 48}});
    // The second element lists its lanes the other way round. Each log must still join the stretch
    // of its own lane, while the result keeps the order in which the stretches began: -1.5 first,
    // then 1.5.
    AddElement(48, {{.x = 1.5f, .z = 0}, {.x = -1.5f, .z = 0}});

    EXPECT_THAT(ReadStretches(Path()), ElementsAre(Stretch{.startZ = 0, .endZ = 72, .x = -1.5f},
                                                   Stretch{.startZ = 0, .endZ = 72, .x = 1.5f}));
}

TEST_F(AutoplayWorldTest, DestroyedElementsAndSectionsAreSkipped)
{
    // The first element goes as a whole and the second loses its log at 48, which leaves the log
    // at 48 + 24 = 72, ending at 72 + 24 = 96.
    course::PathElementScript& gone = AddElement(0, {{.x = 0, .z = 0}});
    course::PathElementScript& kept = AddElement(48, {{.x = 1.5f, .z = 0}, {.x = 0, .z = 24}});
    engine::Runtime::Destroy(&gone.GetGameObject());
    engine::Runtime::Destroy(&kept.Sections[0]->GetGameObject());
    RunFrames(1);

    EXPECT_THAT(ReadStretches(Path()), ElementsAre(Stretch{.startZ = 72, .endZ = 96, .x = 0}));
}

TEST_F(AutoplayWorldTest, ObstaclesAreToThrowAtWhenAThrownBigRollBeatsThemElseToAvoid)
{
    course::PathElementScript& element = AddElement(100, {{.x = 0, .z = 0, .length = 48}});
    const TestBreaker& chisel = *engine::GameObject::Create("Chisel").AddComponent<TestBreaker>();
    // The element lies at z 100 and the box is 0.4 deep and 1.5 wide, so local z 10 gives 110 -
    // 0.2 to 110 + 0.2, and x runs from -0.75 to 0.75. The resistances 1, the thrown strength and
    // one above it test both sides of the limit between Break and Avoid.
    AddObstacle(element, 0, 10, 1);
    AddObstacle(element, 0, 20, run::ChiselScript::kThrownBigSpiralStrength);
    AddObstacle(element, 1.5f, 30, run::ChiselScript::kThrownBigSpiralStrength + 1);
    AddObstacle(element, 0, 40, 100).forcedBy = &chisel;
    // A disabled collider stands for an obstacle that has been broken already.
    AddObstacle(element, 0, 44, 1).GetComponent<engine::BoxCollider>()->SetEnabled(false);
    engine::GameObject& turned = AddObstacle(element, -1.5f, 46, 10).GetGameObject();
    // A quarter turn about y swaps width and depth: z becomes 146 plus or minus 0.75 and x becomes
    // -1.5 plus or minus 0.2.
    turned.GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));

    using enum ObstacleKind;
    EXPECT_THAT(ReadObstacles(Path(), &chisel),
                ElementsAre(IsObstacle(Break, 109.8f, 110.2f, -0.75f, 0.75f),
                            IsObstacle(Break, 119.8f, 120.2f, -0.75f, 0.75f),
                            IsObstacle(Avoid, 129.8f, 130.2f, 0.75f, 2.25f),
                            IsObstacle(Avoid, 145.25f, 146.75f, -1.7f, -1.3f)))
        << "what the chisel breaks by force and what is broken already are no obstacles; a box is read in "
           "world "
           "space";
    // The obstacle at local z 40 counts again, which makes five; the one with the disabled
    // collider stays out whoever is asking.
    EXPECT_EQ(ReadObstacles(Path(), nullptr).size(), 5u) << "without a chisel nothing is broken by force";

    const TestBreaker& roll = *engine::GameObject::Create("Roll").AddComponent<TestBreaker>();
    // Adds a fifth obstacle for the chisel, which cannot force it. Naming the roll as well takes
    // it out again and returns the count to four.
    AddObstacle(element, 0, 30, 2).forcedBy = &roll;
    EXPECT_EQ(ReadObstacles(Path(), &chisel).size(), 5u);
    EXPECT_EQ(ReadObstacles(Path(), &chisel, &roll).size(), 4u)
        << "what the held roll breaks by force is none";
}

TEST_F(AutoplayWorldTest, AnObstacleBlocksTheWoodOfItsLaneJustBeforeItInThePlaceOfThatWood)
{
    AddElement(0, {{.x = -1.5f, .z = 0, .length = 48}, {.x = 1.5f, .z = 0, .length = 48}});
    // The first box spans x -2.25 to -0.75 and meets lane -1.5, the second spans 1 to 2 and meets
    // lane 1.5, so each cuts one lane and leaves the other alone. The blocked part starts
    // kThrowGap before a Break box but kAvoidLead before an Avoid box, and ends at the far edge,
    // where the wood resumes.
    const std::vector<Obstacle> obstacles{
        {.kind = ObstacleKind::Break, .nearZ = 20, .farZ = 21, .minX = -2.25f, .maxX = -0.75f},
        {.kind = ObstacleKind::Avoid, .nearZ = 40, .farZ = 41, .minX = 1, .maxX = 2}};

    EXPECT_THAT(ReadStretches(Path(), obstacles),
                ElementsAre(Stretch{.startZ = 0, .endZ = 20 - kThrowGap, .x = -1.5f},
                            Stretch{.startZ = 20 - kThrowGap, .endZ = 21, .x = -1.5f, .blocked = true},
                            Stretch{.startZ = 21, .endZ = 48, .x = -1.5f},
                            Stretch{.startZ = 0, .endZ = 40 - kAvoidLead, .x = 1.5f},
                            Stretch{.startZ = 40 - kAvoidLead, .endZ = 41, .x = 1.5f, .blocked = true},
                            Stretch{.startZ = 41, .endZ = 48, .x = 1.5f}))
        << "a lane is blocked when the chisel's front would touch the box";
}

TEST_F(AutoplayWorldTest, CoinsAndKeysArePickupsUntilCollected)
{
    course::PathElementScript& element = AddElement(50, {{.x = 0, .z = 0}});
    for (const float x : {0.0f, 1.5f})
    {
        engine::GameObject& coin = engine::GameObject::Create("Coin", &element.GetTransform());
        coin.GetTransform().SetLocalPosition({x, 0.5f, 10 + x});
        // The coin at x 0 stays uncollected and lies at 50 + 10 = 60; the one at x 1.5 is marked
        // collected and must be left out.
        coin.AddComponent<course::CoinScript>()->collected = x > 0;
    }
    EXPECT_THAT(ReadPickups(Path()), ElementsAre(Pickup{.z = 60, .x = 0}));
}

TEST_F(AutoplayWorldTest, WithoutTheGameTheWorldIsEmpty)
{
    // The path of the fixture has no elements here and the test makes no chisel or joystick, so
    // ReadWorld has to return defaults instead of failing on what it cannot find.
    const World world = ReadWorld();
    EXPECT_EQ(world.state, run::GameState::START);
    EXPECT_FALSE(world.chisel);
    EXPECT_TRUE(world.stretches.empty());
    EXPECT_EQ(world.steerGain, 0);
}

} // namespace
} // namespace app::autoplay
