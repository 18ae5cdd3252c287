/*
 * Checks how the speed lines' emission rate follows the game state, the gameplay type, the
 * chisel's speed and the speed upgrade. Each frame in play the component either writes a rate of
 * upgrade times rate per unit, writes 0, or leaves the rate alone; some state changes set it to 0
 * at once. The tests tell these apart by first giving the particle system a rate that the
 * component would not compute. The component's two inputs and the state event are static, so the
 * fixture sets the inputs up and clears all three for each test.
 */
#include "run/fx/SpeedParticles.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "run/flow/GameStateManager.h"
#include "run/gameplay/GameplayManager.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace run
{
namespace
{

// The state machine, the gameplay manager and the speed lines, with the chisel's and the upgrade's answers
// under the test's control; the rate per unit of upgrade comes from data as 4 (the class's own default is
// 10), so the rates below show the authored value is the one used.
class SpeedParticlesTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        states = engine::GameObject::Create("GameStateManager").AddComponent<GameStateManager>();
        gameplay = engine::GameObject::Create("GameplayManager").AddComponent<GameplayManager>();
        engine::GameObject& object = engine::GameObject::Create("SpeedParticles");
        lines = object.AddComponent<engine::ParticleSystem>();
        // A marker: with the default inputs the component writes 6 or 0, so a rate still at 7
        // means that it wrote nothing.
        lines->SetEmissionRate(7);
        speed = object.AddComponent<SpeedParticles>();
        speed->Particles = lines;
        engine::FieldReadContext context;
        // Goes through the same field reader as authored data, so this also fails if the field can
        // no longer be read under that name.
        ASSERT_TRUE(engine::fields::ReadFields(SpeedParticles::StaticType(), speed, {{"m_RatePerUpgrade", 4}},
                                               context))
            << context.error;
        // The lambdas read the fixture's members when called, so a test can change an answer after
        // SetUp and the next frame sees it.
        SpeedParticles::IsChiselAtTopSpeed = [this] { return atTopSpeed; };
        SpeedParticles::SpeedUpgradeValue = [this] { return upgrade; };
    }
    // The functions capture this fixture but are held in statics that outlive it; left in place,
    // they would reach into a destroyed object during a later test.
    void TearDown() override
    {
        SpeedParticles::IsChiselAtTopSpeed = nullptr;
        SpeedParticles::SpeedUpgradeValue = nullptr;
        GameStateManager::OnGameStateChanged.Clear();
        RuntimeFixture::TearDown();
    }

    GameStateManager* states = nullptr;
    engine::ParticleSystem* lines = nullptr;
    SpeedParticles* speed = nullptr;
    GameplayManager* gameplay = nullptr;
    bool atTopSpeed = true;
    // With 4 per unit, the default upgrade gives 1.5 x 4 = 6, the rate expected in play at top
    // speed.
    float upgrade = 1.5f;
};

struct RateCase
{
    const char* name;
    GameState state;
    GameplayType gameplay;
    bool atTopSpeed;
    float upgrade;
    float rate; // after one frame, from 7
};
void PrintTo(const RateCase& c, std::ostream* out)
{
    *out << c.name;
}

class SpeedRateTest : public SpeedParticlesTest, public ::testing::WithParamInterface<RateCase>
{
};

// The marker rate is set after the state change, so whatever that change did to the rate cannot be
// mistaken for the work of the one frame that follows.
TEST_P(SpeedRateTest, EachFrameSetsTheRateFromTheUpgradeOnlyWhenItApplies)
{
    const RateCase& c = GetParam();
    states->ChangeState(c.state);
    lines->SetEmissionRate(7);
    gameplay->ChangeGameplay(c.gameplay);
    atTopSpeed = c.atTopSpeed;
    upgrade = c.upgrade;
    RunFrames(1);
    EXPECT_FLOAT_EQ(lines->GetEmissionRate(), c.rate);
}

// A result of 0 and one of 7 mean different things. Below top speed the lines are switched off,
// whereas in fever, with the boxing glove, without an upgrade or outside play the component leaves
// the rate to others.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedRateTest,
    ::testing::Values(RateCase{"TopSpeed", GameState::PLAY, GameplayType::DEFAULT, true, 1.5f, 6},
                      RateCase{"BelowTopSpeed", GameState::PLAY, GameplayType::DEFAULT, false, 1.5f, 0},
                      RateCase{"Flying", GameState::PLAY, GameplayType::FLYING, true, 1.5f, 6},
                      RateCase{"Fever", GameState::PLAY, GameplayType::FEVER, true, 1.5f, 7},
                      RateCase{"BoxingGlove", GameState::PLAY, GameplayType::BOXING_GLOVE, true, 1.5f, 7},
                      RateCase{"NoUpgrade", GameState::PLAY, GameplayType::DEFAULT, true, 0, 7},
                      RateCase{"Shop", GameState::SHOP, GameplayType::DEFAULT, true, 1.5f, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// Each round goes back to play and runs a frame to restore the rate of 6. No frame runs after the
// second change, so the 0 must come from the state event itself and not from the per-frame update.
TEST_F(SpeedParticlesTest, LeavingThePlayForIdleWinLoseOrFinishStopsTheLines)
{
    for (GameState end : {GameState::IDLE, GameState::WIN, GameState::LOSE, GameState::FINISH})
    {
        states->ChangeState(GameState::PLAY);
        RunFrames(1);
        ASSERT_FLOAT_EQ(lines->GetEmissionRate(), 6);
        states->ChangeState(end);
        EXPECT_FLOAT_EQ(lines->GetEmissionRate(), 0) << GameStateName(end);
    }
    // The loop leaves the rate at 0, so a new value is needed to show that entering the shop does
    // not reset it.
    lines->SetEmissionRate(4);
    states->ChangeState(GameState::SHOP);
    EXPECT_FLOAT_EQ(lines->GetEmissionRate(), 4);
}

TEST_F(SpeedParticlesTest, TheGameplayManagerSetsTheRateAndADestroyedEffectStopsListening)
{
    // The value is used as it is: 10 stays 10 and is not multiplied by the rate per upgrade.
    speed->SetRate(10);
    EXPECT_FLOAT_EQ(lines->GetEmissionRate(), 10);
    EXPECT_EQ(SpeedParticles::Instance(), speed);

    // Lines of their own object outlive the effect: a state change after its destruction leaves them alone.
    engine::ParticleSystem* kept =
        engine::GameObject::Create("KeptLines").AddComponent<engine::ParticleSystem>();
    speed->Particles = kept;
    speed->SetRate(5);
    engine::Runtime::Destroy(&speed->GetGameObject());
    RunFrames(1);
    // This looks at the whole event, so it also relies on nothing else in the fixture listening to
    // it.
    EXPECT_FALSE(GameStateManager::OnGameStateChanged.HasListeners());
    // Entering IDLE sets the rate to 0 while the effect is alive, so a rate still at 5 shows that
    // its handler did not run.
    states->ChangeState(GameState::IDLE);
    EXPECT_FLOAT_EQ(kept->GetEmissionRate(), 5);
}

// Both functions are optional. A missing upgrade value acts like an upgrade of 0, and frames in
// play must run without calling an empty function.
TEST_F(SpeedParticlesTest, WithoutTheSeamsTheLinesStayOff)
{
    SpeedParticles::IsChiselAtTopSpeed = nullptr;
    SpeedParticles::SpeedUpgradeValue = nullptr;
    states->ChangeState(GameState::PLAY);
    RunFrames(3);
    EXPECT_FLOAT_EQ(lines->GetEmissionRate(), 7) << "no upgrade value: the rate is left alone";
}

} // namespace
} // namespace run
