/*
 * Tests obstacles that react to a hit in their own way: saws, walls, pendulums and chests. A table
 * first crosses six breakers with four obstacles; single tests then follow repeat hits, walls that
 * break each other, models, sounds and coins. Most hits go through TryBreak, which settles the
 * contest by strength or force. Results are read from the obstacles themselves and from the breaks
 * the fixture records as pairs of breaker and broken. Objects are built inactive where fields must
 * be set before they wake.
 */
#include "course/level/LevelManagerScript.h"
#include "course/obstacles/ChestScript.h"
#include "course/obstacles/Pendulum.h"
#include "course/obstacles/PendulumBreaker.h"
#include "course/obstacles/SawScript.h"
#include "course/obstacles/WallScript.h"
#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/QueuedInputSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/SystemInfo.h"
#include "meta/economy/CurrencyHelper.h"
#include "meta/economy/SkinHelper.h"
#include "run/flow/GameScript.h"
#include "run/score/ITextDisplayable.h"
#include "run/score/TextPlaceHolder.h"
#include "tests/course/obstacles/ObstacleMechanicsFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace course::testing
{
namespace
{

class ObstacleBreakTest : public ObstacleMechanicsFixture
{
protected:
    // Compares addresses with the second half of each recorded pair, so events raised for other
    // objects are left out.
    int EventsFor(const engine::Component& broken) const
    {
        int count = 0;
        for (const Break& b : breaks)
            count += b.second == &broken ? 1 : 0;
        return count;
    }
};

struct BreakerCase
{
    const char* name;
    std::function<run::Breaker&()> make;
};

struct ObstacleCase
{
    const char* name;
    std::function<run::IBreakable&()> make;
    // Obstacles show a break in different ways (IsBroke, Broken, or the openings of a box), so
    // each case brings its own reader.
    std::function<bool(run::IBreakable&)> broken;
};

// What each breaker does to each obstacle: broken, and how many Breaker::OnBreak events.
struct Outcome
{
    bool broken;
    // Can be 0 though the obstacle breaks: a held roll breaks the pendulum silently.
    int events;
};

TEST_F(ObstacleBreakTest, EachBreakerBreaksWhatItIsStrongEnoughForOrForcedByAndOnlyCountingBreaksAreAnnounced)
{
    // The return types are written out as references; left to deduction, a lambda drops the
    // reference and would hand back a copy.
    const BreakerCase breakers[] = {
        {"chisel", []() -> run::Breaker& { return MakeChisel(0); }},
        {"fever chisel", []() -> run::Breaker& { return MakeChisel(20); }},
        {"held roll", []() -> run::Breaker& { return MakeRoll(true, 0); }},
        {"thrown big roll", []() -> run::Breaker& { return MakeRoll(false, 3); }},
        {"boxing glove", []() -> run::Breaker& { return MakeGlove(); }},
        {"pendulum weight", []() -> run::Breaker& { return Make<PendulumBreaker>("Weight"); }},
    };
    const ObstacleCase obstacles[] = {
        {"saw", []() -> run::IBreakable& { return Make<SawScript>("Saw"); },
         [](run::IBreakable& o) { return dynamic_cast<SawScript&>(o).IsBroke; }},
        {"wall", []() -> run::IBreakable& { return Make<WallScript>("Wall"); },
         [](run::IBreakable& o) { return dynamic_cast<WallScript&>(o).IsBroke; }},
        {"pendulum", []() -> run::IBreakable& { return Make<Pendulum>("Pendulum"); },
         [](run::IBreakable& o) { return dynamic_cast<Pendulum&>(o).Broken; }},
        {"chest",
         []() -> run::IBreakable&
         {
             // The box is made openable before the hit, since a chest ignores hits until its box
             // can open.
             FakeBox& box = Make<FakeBox>("Box");
             box.openable = true;
             engine::GameObject& object = engine::GameObject::Create("Chest");
             object.SetActive(false);
             ChestScript* chest = object.AddComponent<ChestScript>();
             chest->AssociateBox = &box.GetGameObject();
             object.SetActive(true);
             return *chest;
         },
         [](run::IBreakable& o)
         { return dynamic_cast<FakeBox*>(dynamic_cast<ChestScript&>(o).Box())->openings == 1; }},
    };
    // Rows: the breakers above; columns: saw, wall, pendulum, chest.
    const Outcome expected[6][4] = {
        {{false, 0}, {false, 0}, {false, 0}, {true, 0}}, // chisel 0
        {{true, 1}, {true, 1}, {true, 0}, {true, 0}},    // fever chisel 20
        {{false, 0}, {false, 0}, {true, 0}, {true, 0}},  // held roll: forces only the pendulum
        {{true, 1}, {true, 1}, {true, 1}, {true, 0}},    // thrown big roll 3
        {{true, 1}, {true, 1}, {true, 0}, {true, 0}},    // boxing glove 1000
        {{false, 0}, {false, 0}, {false, 0}, {true, 0}}, // pendulum weight 0
    };
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 4; ++column)
        {
            breaks.clear();
            run::Breaker& breaker = breakers[row].make();
            run::IBreakable& obstacle = obstacles[column].make();
            breaker.TryBreak(obstacle);
            const std::string label = std::string(obstacles[column].name) + " hit by " + breakers[row].name;
            EXPECT_EQ(obstacles[column].broken(obstacle), expected[row][column].broken) << label;
            EXPECT_EQ(EventsFor(dynamic_cast<engine::Component&>(obstacle)), expected[row][column].events)
                << label;
            EXPECT_EQ(static_cast<int>(breaks.size()), expected[row][column].events) << label;
        }
}

TEST_F(ObstacleBreakTest, ABrokenSawWallOrPendulumIgnoresASecondBreak)
{
    run::Breaker& glove = MakeGlove();
    // The pendulum is hit by the thrown roll because a glove breaks it without an event. Two
    // rounds make six hits, of which three may count.
    run::SpiralScrit& roll = MakeRoll(false, 3);
    SawScript& saw = Make<SawScript>("Saw");
    WallScript& wall = Make<WallScript>("Wall");
    Pendulum& pendulum = Make<Pendulum>("Pendulum");
    for (int hit = 0; hit < 2; ++hit)
    {
        glove.TryBreak(saw);
        glove.TryBreak(wall);
        roll.TryBreak(pendulum);
    }
    EXPECT_EQ(breaks.size(), 3u);
    EXPECT_EQ(BreakSounds(), 3);
}

TEST_F(ObstacleBreakTest, WallsThatNameEachOtherEachBreakOnceTheFriendAnnouncedFirst)
{
    WallScript& first = Make<WallScript>("First");
    WallScript& second = Make<WallScript>("Second");
    engine::GameObject& gone = engine::GameObject::Create("Gone");
    // The first wall lists a real friend, itself and a wall about to be destroyed, while the
    // second points back to the first. A break must pass along the list without circling back or
    // touching the dead entry.
    first.Friends = {&second, &first, gone.AddComponent<WallScript>()};
    second.Friends = {&first};
    engine::Runtime::Destroy(&gone);
    // The frame lets the destruction take effect, so the first wall holds a stale entry when it is
    // hit.
    RunFrames(1);
    run::Breaker& roll = MakeRoll(false, 3);

    roll.TryBreak(first);
    ASSERT_EQ(breaks.size(), 2u) << "the friend once, itself once, the destroyed entry skipped";
    EXPECT_EQ(breaks[0].second, &second);
    EXPECT_EQ(breaks[1].second, &first);
    // The friend's break is credited to the roll that hit the first wall, not to the wall that
    // passed it on.
    EXPECT_EQ(breaks[0].first, &roll);
    EXPECT_TRUE(second.IsBroke);
    EXPECT_EQ(BreakSounds(), 2);
}

TEST_F(ObstacleBreakTest, ABrokenWallHidesItsModelAndDisablesItsTrigger)
{
    engine::GameObject& object = engine::GameObject::Create("Wall");
    engine::BoxCollider* trigger = object.AddComponent<engine::BoxCollider>();
    WallScript* wall = object.AddComponent<WallScript>();
    engine::GameObject& model = engine::GameObject::Create("UnbrokenWall", &object.GetTransform());
    wall->UnbrokenWall = &model;
    RunFrames(1);
    // The test never sets Trigger; the wall has found the collider on its own object by now.
    ASSERT_EQ(wall->Trigger.Get(), trigger);

    MakeGlove().TryBreak(*wall);
    EXPECT_FALSE(model.ActiveSelf());
    EXPECT_FALSE(trigger->IsEnabled());
}

TEST_F(ObstacleBreakTest, AWallShowsItsBreakScoreAtItsPlaceholderEvenAnInactiveOne)
{
    engine::GameObject& object = engine::GameObject::Create("Wall");
    object.SetActive(false);
    object.AddComponent<WallScript>();
    engine::GameObject& marker = engine::GameObject::Create("TextPlaceHolder", &object.GetTransform());
    run::TextPlaceHolder* placeholder = marker.AddComponent<run::TextPlaceHolder>();
    // The marker is switched off before the wall wakes, so a lookup that skips inactive children
    // would return null.
    marker.SetActive(false);
    object.SetActive(true);

    run::ITextDisplayable* display = object.GetComponent<run::ITextDisplayable>();
    ASSERT_NE(display, nullptr) << "the score display finds the wall through the interface";
    EXPECT_EQ(display->GetTextPlaceHolder(), placeholder);
    EXPECT_EQ(Make<WallScript>("BareWall").GetTextPlaceHolder(), nullptr);
}

// A pendulum with its intact and broken models, its weight and collider.
class PendulumBreakTest : public ObstacleMechanicsFixture
{
protected:
    void SetUp() override
    {
        ObstacleMechanicsFixture::SetUp();
        engine::GameObject& object = engine::GameObject::Create("Pendulum");
        object.SetActive(false);
        collider = object.AddComponent<engine::BoxCollider>();
        weight = object.AddComponent<engine::Rigidbody>();
        weight->SetUseGravity(false);
        pendulum = object.AddComponent<Pendulum>();
        unbroken = &engine::GameObject::Create("Unbroken", &object.GetTransform());
        brokenModel = &engine::GameObject::Create("Broken", &object.GetTransform());
        piece = engine::GameObject::Create("Piece", &brokenModel->GetTransform())
                    .AddComponent<engine::Rigidbody>();
        piece->SetUseGravity(false);
        brokenModel->SetActive(false);
        pendulum->TargetUnbroken = unbroken;
        pendulum->TargetBroken = brokenModel;
        pendulum->TargetRB = weight;
        pendulum->PendulumMode = Pendulum::PendulumType::FIXED;
        object.SetActive(true);
        // The weight moves before the hit, so the piece can be seen to take over (2, -1, 0); with
        // a resting weight the check would prove nothing.
        weight->SetVelocity({2, -1, 0});
    }

    void ExpectBrokenModel() const
    {
        EXPECT_TRUE(pendulum->Broken);
        EXPECT_FALSE(unbroken->ActiveSelf());
        EXPECT_TRUE(brokenModel->ActiveSelf());
        // The pendulum has no parent, so moving the broken model up one level leaves it at the top
        // with a null parent.
        EXPECT_EQ(brokenModel->GetTransform().GetParent(), nullptr) << "to the pendulum's parent";
        EXPECT_FALSE(collider->IsEnabled());
        EXPECT_EQ(piece->GetVelocity(), engine::Vector3(2, -1, 0)) << "the weight's velocity";
    }

    Pendulum* pendulum = nullptr;
    engine::BoxCollider* collider = nullptr;
    engine::Rigidbody* weight = nullptr;
    engine::Rigidbody* piece = nullptr;
    engine::GameObject* unbroken = nullptr;
    engine::GameObject* brokenModel = nullptr;
};

TEST_F(PendulumBreakTest, TheHeldRollBreaksItByForceWithoutEventOrSound)
{
    // A strength of 0 does not win against a pendulum, as the chisel row of the table shows, so
    // only force can explain this break.
    run::SpiralScrit& held = MakeRoll(true, 0);
    ASSERT_TRUE(pendulum->IsForceBreaker(held));
    EXPECT_TRUE(held.TryBreak(*pendulum));
    ExpectBrokenModel();
    EXPECT_TRUE(breaks.empty());
    EXPECT_EQ(BreakSounds(), 0);
}

TEST_F(PendulumBreakTest, AThrownRollBreaksItOnceWithOneEventAndOneSound)
{
    run::SpiralScrit& thrown = MakeRoll(false, 3);
    EXPECT_FALSE(pendulum->IsForceBreaker(thrown));
    thrown.TryBreak(*pendulum);
    thrown.TryBreak(*pendulum);
    ExpectBrokenModel();
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0], Break(&thrown, pendulum));
    EXPECT_EQ(BreakSounds(), 1);
}

TEST_F(PendulumBreakTest, ARollAlreadyBrokenOffTheChiselCountsNothing)
{
    run::SpiralScrit& roll = MakeRoll(true, 0);
    // The glove marks the roll as broken by an obstacle, and its body is then set free. A pendulum
    // hit by such a roll still breaks, yet announces nothing: a free body alone does not make a
    // thrown roll.
    roll.Break(MakeGlove());
    ASSERT_TRUE(roll.BrokenByObstacle());
    roll.SpiralRB()->SetKinematic(false);
    pendulum->Break(roll);
    EXPECT_TRUE(pendulum->Broken);
    EXPECT_TRUE(breaks.empty());
}

TEST_F(PendulumBreakTest, ItsWeightBreaksARollByTheRollsForceAnswer)
{
    // The weight carries the pendulum: a roll gives way to it whatever the strengths.
    PendulumBreaker* breaker = pendulum->GetGameObject().AddComponent<PendulumBreaker>();
    run::SpiralScrit& held = MakeRoll(true, 0);
    EXPECT_TRUE(held.IsForceBreaker(*breaker));
    // The glove has strength 1000 and still does not force the roll, so the force answer does not
    // grow with strength.
    EXPECT_FALSE(held.IsForceBreaker(MakeGlove()));
    // The trigger callback is called by hand with a collider placed on the roll, so no physics
    // step is needed to bring the two together.
    breaker->OnTriggerEnter(*held.GetGameObject().AddComponent<engine::BoxCollider>());
    EXPECT_TRUE(held.BrokenByObstacle());
}

TEST_F(PendulumBreakTest, TheSpaceBarBreaksItWithTheLevelsChiselInDebugBuildsOnly)
{
    auto keys = std::make_shared<engine::QueuedInputSource>();
    engine::Input::SetSource(keys);
    // The hook begins an input frame in each Input phase, which is when the queued keys are taken
    // in. Its index is the frame count less one.
    engine::Runtime::AddHook(engine::FramePhase::Input, []
                             { engine::Input::BeginFrame({.frameIndex = engine::Time::FrameCount() - 1}); });
    engine::Templates::ResetForTests();
    engine::AssetSource::InstallMemory({{"templates/tests/Chisel.json",
                                         R"({"kind": "template", "root": {"name": "Chisel", "active": false,
              "components": [{"type": "run.ChiselScript"}]}})"}});
    LevelManagerScript& levels = Make<LevelManagerScript>("Levels");
    levels.ChiselRef = engine::TemplateRef("templates/tests/Chisel.json");
    levels.Init();
    ASSERT_NE(levels.ChiselGroup(), nullptr);
    const auto pressSpace = [&]
    {
        // Down and up are queued together and one frame takes both in, so no key is left held for
        // the next press.
        keys->Push(engine::InputEvent::KeyDown(engine::KeyCode::Space));
        keys->Push(engine::InputEvent::KeyUp(engine::KeyCode::Space));
        RunFrames(1);
    };

    // The release half runs only when the build starts out as a release one; under a debug build
    // its expectation would fail.
    if (!engine::SystemInfo::IsDebugBuild())
    {
        pressSpace();
        EXPECT_FALSE(pendulum->Broken) << "a release build ignores the key";
    }
    engine::SystemInfo::SetDebugBuild(true);
    pressSpace();
    engine::SystemInfo::SetDebugBuild(false);
    EXPECT_TRUE(pendulum->Broken);
    EXPECT_FALSE(unbroken->ActiveSelf());
    EXPECT_TRUE(breaks.empty()) << "the chisel is no thrown roll";
    // Installing an empty set takes the chisel template away again, so later tests do not find it.
    engine::AssetSource::InstallMemory({});
}

// A chest whose box the test opens; the run controller holds the coins.
class ChestTest : public ObstacleMechanicsFixture
{
protected:
    void SetUp() override
    {
        ObstacleMechanicsFixture::SetUp();
        StartSdk();
        engine::GameObject& gameObject = engine::GameObject::Create("Game");
        gameObject.AddComponent<meta::CurrencyHelper>();
        gameObject.AddComponent<meta::SkinHelper>();
        game = gameObject.AddComponent<run::GameScript>();
        box = &Make<FakeBox>("LootBox");
        engine::GameObject& object = engine::GameObject::Create("Chest");
        object.SetActive(false);
        chest = object.AddComponent<ChestScript>();
        chest->AssociateBox = &box->GetGameObject();
        chest->CoinsTogive = 25;
        // The lid starts kinematic and the hinge disabled, the reverse of an opened chest, so
        // opening shows up as two changes.
        lid = engine::GameObject::Create("Lid", &object.GetTransform()).AddComponent<engine::Rigidbody>();
        lid->SetKinematic(true);
        hinge = lid->GetGameObject().AddComponent<engine::BoxCollider>();
        hinge->SetEnabled(false);
        // The ribbon has no parent, so its removal cannot be a side effect of something that
        // happens to the chest.
        ribbon = &engine::GameObject::Create("Ribbon");
        chest->ObjectsToRemove = {ribbon};
        object.SetActive(true);
    }

    run::GameScript* game = nullptr;
    FakeBox* box = nullptr;
    ChestScript* chest = nullptr;
    engine::Rigidbody* lid = nullptr;
    engine::BoxCollider* hinge = nullptr;
    engine::GameObject* ribbon = nullptr;
};

TEST_F(ChestTest, AChestStaysShutUntilItsBoxIsOpenableThenOpensOnceAndPays)
{
    const int before = game->Credits();
    run::Breaker& roll = MakeRoll(false, 3);
    // A hit on a chest whose box is shut must not use the chest up, or the next hit would open
    // nothing.
    roll.TryBreak(*chest);
    EXPECT_EQ(box->openings, 0);
    EXPECT_TRUE(lid->IsKinematic());
    EXPECT_EQ(game->Credits(), before);

    box->openable = true;
    roll.TryBreak(*chest);
    EXPECT_EQ(box->openings, 1);
    EXPECT_FALSE(lid->IsKinematic());
    EXPECT_TRUE(hinge->IsEnabled());
    EXPECT_EQ(game->Credits(), before + 25);
    RunFrames(1);
    EXPECT_EQ(engine::GameObject::Find("Ribbon"), nullptr);

    roll.TryBreak(*chest);
    EXPECT_EQ(box->openings, 1) << "a spent chest pays once";
    EXPECT_EQ(game->Credits(), before + 25);
    EXPECT_TRUE(breaks.empty()) << "a chest announces nothing";
}

TEST_F(ChestTest, AChestWithoutABoxIgnoresHits)
{
    // The box goes after the chest has woken with a link to it. Box() then answers null, and even
    // the glove's strength opens nothing.
    engine::Runtime::Destroy(&box->GetGameObject());
    RunFrames(1);
    EXPECT_EQ(chest->Box(), nullptr);
    MakeGlove().TryBreak(*chest);
    EXPECT_TRUE(lid->IsKinematic());
}

} // namespace
} // namespace course::testing
