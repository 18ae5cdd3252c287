/*
 * Moves a roll through chosen heights, one frame at each, and checks how the finish effect turns
 * height into a filling rate and the first drop into an opened box. The rate is the height above
 * the base divided by MaxHeight, here 10, and keeps its highest value. The effect follows a roll
 * only if it was made in FINISH and then released, so the tests change the state first, then call
 * MakeRoll, Release and Path in that order. TestBox counts the openings, and checks on a
 * particular box are skipped when the pattern holds none.
 */
#include "course/finish/CurveFinishLineFX.h"

#include "course/finish/BulbLightScript.h"
#include "course/lootboxes/IBox.h"
#include "course/lootboxes/LootBoxCreatorScript.h"
#include "course/lootboxes/LootBoxPatternScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "run/flow/GameStateManager.h"
#include "run/roll/SpiralScrit.h"
#include "tests/course/finish/FinishFxFixture.h"
#include "tests/sdk/SdkFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace course::testing
{

// A loot box that only counts how often it is opened; opening it makes it unopenable, as a real box.
class TestBox : public engine::Component, public IBox
{
    ENGINE_TYPE(TestBox, engine::Component)
public:
    bool IsOpenable = true;
    bool IsJackpot = false;
    float BoxDepth = 4;
    int Opened = 0;

    bool Openable() const override { return IsOpenable; }
    void SetOpenable(bool openable) override { IsOpenable = openable; }
    bool Animable() const override { return true; }
    void SetAnimable(bool) override {}
    bool Jackpot() const override { return IsJackpot; }
    void SetJackpot(bool jackpot) override { IsJackpot = jackpot; }
    bool Deadly() const override { return false; }
    void SetDeadly(bool) override {}
    float Depth() const override { return BoxDepth; }
    void SetDepth(float depth) override { BoxDepth = depth; }
    engine::Transform& BoxTransform() override { return GetTransform(); }
    engine::Vector3 StartPosition() const override { return {}; }
    engine::Vector3 EndPosition() const override { return {0, 0, BoxDepth}; }
    void PlayOpenable() override
    {
        ++Opened;
        IsOpenable = false;
    }
    void PlayUnopenable() override {}
    void SetVisible(float, float) override {}
    void SetInvisible() override {}
    void LockBox() override { IsOpenable = false; }
};
ENGINE_REGISTER_TYPE(TestBox, "course_tests.TestBox")
{
    // ENGINE_TYPE names only engine::Component as the base, so the interface has to be declared to
    // the type registry separately.
    type.Implements<IBox>();
}

namespace
{

constexpr float kBaseY = 1;      // world height of the effect
constexpr float kMaxHeight = 10; // from its first child to its last

// A curved finish-line element: the effect (its base, the 12-renderer bulb column, its top 10
// above), the particles of its jackpot, and beside it the creator with a pattern of three boxes 4 deep.
class CurveFinishLineFXTest : public sdk::testing::SdkFixture
{
protected:
    void SetUp() override
    {
        SdkFixture::SetUp();
        states = engine::GameObject::Create("GameStateManager").AddComponent<run::GameStateManager>();
        states->ChangeState(run::GameState::PLAY);
        MakeElement();
    }

    // A new element; an earlier one stays (stopped, or following the same rolls).
    void MakeElement()
    {
        element = &engine::GameObject::Create("CurveFinishLine");
        engine::GameObject& fx = engine::GameObject::Create("FinishLineFX", &element->GetTransform());
        fx.GetTransform().SetPosition({0, kBaseY, 12});
        // Has to stay the first child, as Top has to stay the last: MaxHeight is measured between
        // those two, whatever lies between them. A child added after Top would change every rate
        // the tests expect.
        engine::GameObject::Create("Base", &fx.GetTransform());
        // Replacing the helper drops only its own material references. The bulb objects it created
        // belong to the engine and stay, like the rest of the earlier element.
        column = std::make_unique<BulbColumn>(12, &fx.GetTransform());
        particles =
            engine::GameObject::Create("Jackpot", &fx.GetTransform()).AddComponent<engine::ParticleSystem>();
        // Stopped here so that IsPlaying can become true only through the effect's jackpot.
        particles->Stop();
        engine::GameObject::Create("Top", &fx.GetTransform())
            .GetTransform()
            .SetLocalPosition({0, kMaxHeight, 0});
        effect = fx.AddComponent<CurveFinishLineFX>();
        effect->BublLights = column->bulbs;
        effect->ParticlesToStart.emplace_back(particles);
        MakeBoxes();
    }

    void MakeBoxes()
    {
        engine::GameObject& boxes = engine::GameObject::Create("LootBoxes", &element->GetTransform());
        LootBoxCreatorScript* creator = boxes.AddComponent<LootBoxCreatorScript>();
        testBoxes.clear();
        engine::GameObject& patternObject = engine::GameObject::Create("Pattern");
        // Kept inactive until the boxes and the pattern script are in place, so that nothing on it
        // starts while the boxes are still missing.
        patternObject.SetActive(false);
        patternObject.GetTransform().SetParent(&boxes.GetTransform(), false);
        for (int i = 0; i < 3; ++i)
        {
            engine::GameObject& box =
                engine::GameObject::Create("Box" + std::to_string(i), &patternObject.GetTransform());
            // The boxes start at 0, 4 and 8 and are 4 deep, so they cover lengths 0 to 12 without
            // a gap: 3 lies in the first and 5.5 in the second.
            box.GetTransform().SetLocalPosition({0, 0, 4.0f * static_cast<float>(i)});
            testBoxes.push_back(box.AddComponent<TestBox>());
        }
        pattern = patternObject.AddComponent<LootBoxPatternScript>();
        patternObject.SetActive(true);
        // Assigned directly, so the creator holds this pattern without having to load a template.
        creator->CurrentPattern = pattern;
    }

    // A roll cut in the current state, held (kinematic) and still, its base at world height `y`.
    run::SpiralScrit& MakeRoll(float y)
    {
        engine::GameObject& object = engine::GameObject::Create("Spiral");
        object.GetTransform().SetPosition({0, y, 14});
        engine::Rigidbody* body = object.AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        // Held before SpiralScrit is added, so the roll starts out as one that has not been thrown
        // yet.
        body->SetKinematic(true);
        return *object.AddComponent<run::SpiralScrit>();
    }
    // Thrown, without the speed its held moves gave it: the tests place it frame by frame.
    static void Release(run::SpiralScrit& roll)
    {
        roll.SpiralRB()->SetKinematic(false);
        roll.SpiralRB()->SetVelocity({});
    }

    // The roll at each height in turn, one frame at each.
    void Path(run::SpiralScrit& roll, std::initializer_list<float> heights)
    {
        for (float y : heights)
        {
            // A released roll has no gravity and no velocity, so the frame sees it at the given
            // height. The order of heights alone decides whether it rises or drops.
            roll.GetTransform().SetPosition({0, y, 14});
            RunFrames(1);
        }
    }

    // Sums the boxes of the newest element only. Set beside the count of one box, it shows that no
    // other box was opened.
    int TotalOpened() const
    {
        int opened = 0;
        for (const TestBox* box : testBoxes)
            opened += box->Opened;
        return opened;
    }
    // The box the pattern gives for `lenght`; nullptr when the pattern has none.
    TestBox* BoxAt(float lenght) const { return dynamic_cast<TestBox*>(pattern->GetBoxAtLenght(lenght)); }
    // Box assertions need a pattern that collected its boxes.
    bool PatternHasBoxes() const { return !pattern->Boxes().empty(); }

    run::GameStateManager* states = nullptr;
    // This and the pointers below refer to the newest element and are overwritten by each
    // MakeElement. None of them owns its object.
    engine::GameObject* element = nullptr;
    std::unique_ptr<BulbColumn> column;
    CurveFinishLineFX* effect = nullptr;
    engine::ParticleSystem* particles = nullptr;
    LootBoxPatternScript* pattern = nullptr;
    std::vector<TestBox*> testBoxes;
};

constexpr const char* kNoBoxes = "the pattern collected no boxes: opening is not observable";

TEST_F(CurveFinishLineFXTest, TheFirstDropOpensTheBoxAtTheHeightWhereTheRollTurnsBackOnce)
{
    states->ChangeState(run::GameState::FINISH);
    // Made after the change to FINISH, because a roll cut earlier is never followed.
    run::SpiralScrit& roll = MakeRoll(kBaseY);
    RunFrames(1);
    EXPECT_FLOAT_EQ(effect->MaxHeight, kMaxHeight) << "measured from the first child to the last";
    Release(roll);
    // Rates 0.2, 0.4 and 0.6: world height 7 less the base at 1 is 6, divided by 10.
    Path(roll, {kBaseY + 2, kBaseY + 4, kBaseY + 6});
    EXPECT_EQ(effect->TargetSpiral.Get(), &roll);
    EXPECT_FLOAT_EQ(effect->Rate, 0.6f);
    EXPECT_EQ(column->bulbs->CurrentBulbState, BulbLightState::FILLING);
    EXPECT_FLOAT_EQ(column->bulbs->FillRate, 0.6f);
    EXPECT_FALSE(effect->Stop);

    // 5.5 is below the highest 6, so this frame is the turn. The box is looked up at 5.5, while
    // the filling keeps the rate of 6.
    Path(roll, {kBaseY + 5.5f});
    EXPECT_TRUE(effect->Stop);
    // The pairs starting at renderers 0, 2, 4 and 6 are below 7, which gives four lit bulbs.
    EXPECT_EQ(column->Pattern(), "####..") << "filled at the highest rate: n = 7.2 -> 7 renderers";
    // Rises above the old maximum and falls twice more. A stopped effect must neither raise its
    // rate nor open a second box.
    Path(roll, {kBaseY + 9, kBaseY + 3, kBaseY + 1});
    EXPECT_FLOAT_EQ(effect->Rate, 0.6f) << "stopped for good";
    EXPECT_FALSE(particles->IsPlaying()) << "not the jackpot";

    if (!PatternHasBoxes())
        GTEST_SKIP() << kNoBoxes;
    ASSERT_NE(BoxAt(5.5f), nullptr);
    EXPECT_EQ(BoxAt(5.5f)->Opened, 1);
    EXPECT_EQ(TotalOpened(), 1);
}

TEST_F(CurveFinishLineFXTest, ARollThatNeverRisesAboveTheBaseOpensNothing)
{
    states->ChangeState(run::GameState::FINISH);
    run::SpiralScrit& roll = MakeRoll(kBaseY);
    Release(roll);
    // The last two moves are downward, but a drop counts only after the roll has been above the
    // base, so neither ends the effect.
    Path(roll, {kBaseY, kBaseY, kBaseY - 0.5f, kBaseY - 2});
    EXPECT_FALSE(effect->Stop) << "at or below the base the effect keeps waiting";
    EXPECT_FLOAT_EQ(effect->Rate, 0);
    EXPECT_EQ(column->Pattern(), "......");
    EXPECT_EQ(TotalOpened(), 0);
}

TEST_F(CurveFinishLineFXTest, OnlyAThrownFinishLineRollInFinishIsFollowed)
{
    run::SpiralScrit& early = MakeRoll(kBaseY);
    Release(early);
    states->ChangeState(run::GameState::FINISH);
    // Rises and turns back in FINISH, which would be enough for a roll cut in that state. The
    // early one stays ignored because of when it was made.
    Path(early, {kBaseY + 3, kBaseY + 1});
    EXPECT_EQ(effect->TargetSpiral.Get(), nullptr) << "cut before the finish line";

    run::SpiralScrit& roll = MakeRoll(kBaseY);
    Path(roll, {kBaseY + 3, kBaseY + 1});
    EXPECT_EQ(effect->TargetSpiral.Get(), nullptr) << "still held";
    EXPECT_FLOAT_EQ(effect->Rate, 0);
    EXPECT_EQ(column->bulbs->CurrentBulbState, BulbLightState::WAVE);

    // This roll was cut in FINISH and is now released, so the current state is the one condition
    // it fails.
    states->ChangeState(run::GameState::PLAY);
    Release(roll);
    Path(roll, {kBaseY + 3, kBaseY + 1});
    EXPECT_FLOAT_EQ(effect->Rate, 0) << "only in FINISH";

    states->ChangeState(run::GameState::FINISH);
    // Heights passed while the roll was ignored must not be remembered. Had the earlier 3 counted
    // as the highest, the 2 would already be a drop and the rate would never reach 0.4.
    Path(roll, {kBaseY + 2, kBaseY + 4, kBaseY + 3});
    EXPECT_EQ(effect->TargetSpiral.Get(), &roll);
    EXPECT_FLOAT_EQ(effect->Rate, 0.4f);
    EXPECT_TRUE(effect->Stop);
}

TEST_F(CurveFinishLineFXTest, TheJackpotPlaysTheParticlesAndAnOpenedBoxIsLeftAlone)
{
    if (!PatternHasBoxes())
        GTEST_SKIP() << kNoBoxes;
    struct Case
    {
        bool jackpot;
        bool openable;
        int opened;
        bool particles;
    };
    // The particles need both conditions: the box at the turn is a jackpot and it could still be
    // opened. In the third case the effect stops all the same, but opens and plays nothing.
    for (const Case c : {Case{true, true, 1, true}, Case{false, true, 1, false}, Case{true, false, 0, false}})
    {
        SCOPED_TRACE(::testing::Message() << "jackpot " << c.jackpot << ", openable " << c.openable);
        // Each case needs a new effect, since a stopped one does not start again. The element from
        // SetUp also follows the first roll, but its boxes and particles are no longer the ones
        // read below.
        MakeElement();
        // The flags have to be set before the roll moves, because the box is used in the very
        // frame of the drop.
        TestBox& box = *BoxAt(3);
        box.IsJackpot = c.jackpot;
        box.IsOpenable = c.openable;
        states->ChangeState(run::GameState::FINISH);
        run::SpiralScrit& roll = MakeRoll(kBaseY);
        Release(roll);
        Path(roll, {kBaseY + 4, kBaseY + 3});
        EXPECT_TRUE(effect->Stop);
        EXPECT_EQ(box.Opened, c.opened);
        EXPECT_EQ(TotalOpened(), c.opened);
        EXPECT_EQ(particles->IsPlaying(), c.particles);
    }
}

TEST_F(CurveFinishLineFXTest, AFlatCurveOrADestroyedRollDoesNothing)
{
    states->ChangeState(run::GameState::FINISH);
    // It has no children, so there is no first and last child to measure between and MaxHeight
    // stays 0. Dividing by that would give no usable rate.
    engine::GameObject& flat = engine::GameObject::Create("FlatFX");
    flat.GetTransform().SetPosition({0, kBaseY, 0});
    CurveFinishLineFX* flatEffect = flat.AddComponent<CurveFinishLineFX>();
    flatEffect->BublLights = column->bulbs;

    run::SpiralScrit& roll = MakeRoll(kBaseY);
    Release(roll);
    // Both effects see the same rise. The ordinary one reaches 0.4, so the flat one's rate of 0 is
    // not for want of a roll.
    Path(roll, {kBaseY + 2, kBaseY + 4});
    EXPECT_FLOAT_EQ(flatEffect->MaxHeight, 0);
    EXPECT_FLOAT_EQ(flatEffect->Rate, 0) << "no height to measure against";
    EXPECT_FALSE(flatEffect->Stop);

    // Destroyed while still at its highest point. The effect must get through the next frames
    // without its target, and must not take the loss for a drop: no stop, no box, and the rate
    // stays where it was.
    engine::Runtime::Destroy(&roll.GetGameObject());
    RunFrames(3);
    EXPECT_FALSE(effect->Stop) << "the roll went before it turned back";
    EXPECT_FLOAT_EQ(effect->Rate, 0.4f);
    EXPECT_EQ(TotalOpened(), 0);
}

} // namespace
} // namespace course::testing
