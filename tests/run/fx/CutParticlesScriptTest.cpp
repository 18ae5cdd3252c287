/*
 * Runs a chisel's cutting particles through PlayParticles and StopParticles and checks the
 * holders, the status and the particle systems that result. Playing chooses a type from the
 * gameplay and the current level, makes its template twice under the chisel, half the given width
 * out on either side, and starts the systems. Stopping silences the systems but leaves the holders
 * for the next roll of the same type. A change of type makes new holders, and the old ones are
 * destroyed after three seconds of game time, so several tests have to run frames to see the
 * effect.
 */
#include "run/fx/CutParticlesScript.h"

#include "course/level/LevelManagerScript.h"
#include "engine/core/AssetSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "run/gameplay/GameplayManager.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace run
{
namespace
{

// Holder templates whose two particle systems play on awake (the script decides which sides play).
std::string Holder(const std::string& name)
{
    // The same child is listed twice below, so a holder brings two systems, the 2 that the size
    // checks expect.
    const std::string system = R"({"name": "Chips", "components": [{"type": "engine.ParticleSystem"}]})";
    return R"({"kind": "template", "root": {"name": ")" + name + R"(", "children": [)" + system + ", " +
           system + "]}}";
}

// A chisel with the cutting particles, the three holder templates in memory.
class CutParticlesScriptTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        // The root names differ so that a test can tell from the copy's name, such as
        // "GoldHolder(Clone)", which template was used.
        engine::AssetSource::InstallMemory({{"cut/Default.json", Holder("DefaultHolder")},
                                            {"cut/Gold.json", Holder("GoldHolder")},
                                            {"cut/DefaultAB.json", Holder("DefaultABHolder")}});
        chisel = &engine::GameObject::Create("Chisel");
        cut = chisel->AddComponent<CutParticlesScript>();
        // An ordinary level is expected to use the DefaultAB template, so a copy of this one
        // turning up would fail the name checks.
        cut->DefaultParticles = engine::TemplateRef("cut/Default.json");
        cut->ABtestGoldParticles = engine::TemplateRef("cut/Gold.json");
        cut->ABtestDefaultParticles = engine::TemplateRef("cut/DefaultAB.json");
        // The references are set before this first frame, so whatever the component does at its
        // start finds them in place.
        RunFrames(1);
    }
    void TearDown() override
    {
        // The asset source is static, so these templates would otherwise still be there for the
        // next test.
        engine::AssetSource::InstallMemory({});
        RuntimeFixture::TearDown();
    }

    // An empty list or a dead handle gives false, so a holder that was never made cannot pass for
    // a playing one.
    static bool AllPlaying(const std::vector<engine::Handle<engine::ParticleSystem>>& systems)
    {
        for (const auto& system : systems)
            if (!system || !system->IsPlaying())
                return false;
        return !systems.empty();
    }
    // This is not the opposite of AllPlaying: with one system playing and one silent both are
    // false. An empty list or a dead handle counts as silent here.
    static bool NonePlaying(const std::vector<engine::Handle<engine::ParticleSystem>>& systems)
    {
        for (const auto& system : systems)
            if (system && system->IsPlaying())
                return false;
        return true;
    }

    // The level manager's current level becomes a bonus level (every index from 1 is one) or an ordinary
    // one.
    static void UseBonusLevel(bool bonus)
    {
        // An existing manager is used again, so that there is never a second one beside it.
        auto* levels = course::LevelManagerScript::Instance();
        if (!levels)
            levels = engine::GameObject::Create("LevelManager").AddComponent<course::LevelManagerScript>();
        // The current level is 1 either way. With the first bonus level at 1 it is a bonus level;
        // with the first at 2 it is still an ordinary one.
        levels->FirstBonusLevel = bonus ? 1 : 2;
        levels->IntervalBonusLevel = bonus ? -1 : 0;
        // Called for its effect on the current level, which IsBonusLevel reads; the returned level
        // is not needed.
        levels->GetLevel(1);
        // A fatal assertion leaves only this helper. The calling test goes on with the failure
        // recorded.
        ASSERT_EQ(levels->IsBonusLevel(), bonus);
    }

    // The runtime owns both objects; the pointers are set anew for each test in SetUp.
    engine::GameObject* chisel = nullptr;
    CutParticlesScript* cut = nullptr;
};

// A width of 3 puts the holders at x = 1.5 and x = -1.5. The left one is the same template turned
// half round about y, so that it faces the other way.
TEST_F(CutParticlesScriptTest, PlayingMakesTwoHoldersHalfTheWidthOutOnEachSide)
{
    EXPECT_EQ(cut->GetCurrentStatus(), DiggingParticleStatus::OFF);
    cut->PlayParticles(3);

    // This test makes neither a gameplay manager nor a level manager, and the script then falls
    // back on DEFAULT_AB.
    EXPECT_EQ(cut->GetCurrentStatus(), DiggingParticleStatus::DEFAULT_AB);
    ASSERT_TRUE(cut->ParticleRightHolder);
    ASSERT_TRUE(cut->ParticleLeftHolder);
    const engine::Transform& right = cut->ParticleRightHolder->GetTransform();
    const engine::Transform& left = cut->ParticleLeftHolder->GetTransform();
    EXPECT_EQ(right.GetParent(), &chisel->GetTransform());
    EXPECT_EQ(left.GetParent(), &chisel->GetTransform());
    EXPECT_EQ(cut->ParticleRightHolder->GetName(), "DefaultABHolder(Clone)");
    EXPECT_EQ(right.GetLocalPosition(), engine::Vector3(1.5f, 0, 0));
    EXPECT_EQ(left.GetLocalPosition(), engine::Vector3(-1.5f, 0, 0));
    // Angles are worked back from a rotation and can carry rounding, hence the tolerance; half of
    // 3 is exact in a float, so the positions are compared exactly.
    EXPECT_NEAR(right.GetLocalEulerAngles().y, 0, 1e-3f);
    EXPECT_NEAR(left.GetLocalEulerAngles().y, 180, 1e-3f);
    EXPECT_EQ(cut->ParticlesRight.size(), 2u);
    EXPECT_EQ(cut->ParticlesLeft.size(), 2u);
    EXPECT_TRUE(AllPlaying(cut->ParticlesRight));
    EXPECT_TRUE(AllPlaying(cut->ParticlesLeft));
}

// One row of the choice table: the first two fields are the inputs, the rest is what PlayParticles
// should make of them. The holder is the template's root name without the "(Clone)" suffix.
struct PlayCase
{
    bool turningLog;
    bool bonusLevel;
    DiggingParticleStatus status;
    const char* holder;
    bool rightPlays;
};
// GoogleTest finds this function through the namespace of PlayCase, so the two must stay together.
// The inputs alone are enough to tell the rows apart.
void PrintTo(const PlayCase& c, std::ostream* out)
{
    *out << "turningLog=" << c.turningLog << " bonus=" << c.bonusLevel;
}

class PlayChoiceTest : public CutParticlesScriptTest, public ::testing::WithParamInterface<PlayCase>
{
};

TEST_P(PlayChoiceTest, TheGameplayAndTheLevelChooseTheParticlesAndTheSides)
{
    const PlayCase& c = GetParam();
    if (c.turningLog)
        engine::GameObject::Create("GameplayManager")
            .AddComponent<GameplayManager>()
            ->ChangeGameplay(GameplayType::TURNING_LOG);
    // The gameplay and the level are both set before PlayParticles, which makes its choice at the
    // moment of the call.
    UseBonusLevel(c.bonusLevel);
    cut->PlayParticles(1);

    EXPECT_EQ(cut->GetCurrentStatus(), c.status);
    ASSERT_TRUE(cut->ParticleRightHolder);
    EXPECT_EQ(cut->ParticleRightHolder->GetName(), std::string(c.holder) + "(Clone)");
    EXPECT_EQ(AllPlaying(cut->ParticlesRight), c.rightPlays);
    // Checked as well as AllPlaying, because one playing system out of two would make that false
    // without the side being silent.
    EXPECT_EQ(NonePlaying(cut->ParticlesRight), !c.rightPlays) << "a new holder plays only when asked";
    EXPECT_TRUE(AllPlaying(cut->ParticlesLeft));
}

// The four rows cover both inputs in full. The turning log outranks the level: it keeps DEFAULT_AB
// even on a bonus level and silences the right side, while the left side plays in each row.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayChoiceTest,
    ::testing::Values(PlayCase{false, false, DiggingParticleStatus::DEFAULT_AB, "DefaultABHolder", true},
                      PlayCase{false, true, DiggingParticleStatus::GOLD_AB, "GoldHolder", true},
                      PlayCase{true, false, DiggingParticleStatus::DEFAULT_AB, "DefaultABHolder", false},
                      PlayCase{true, true, DiggingParticleStatus::DEFAULT_AB, "DefaultABHolder", false}));

// With no stop in between, the second call does nothing: the holders stay at 1, half of the first
// width, where a width of 6 would have put them at 3.
TEST_F(CutParticlesScriptTest, PlayingTheSameTypeAgainChangesNothingEvenWithAnotherWidth)
{
    cut->PlayParticles(2);
    engine::GameObject* right = cut->ParticleRightHolder.Get();
    cut->PlayParticles(6);
    EXPECT_EQ(cut->ParticleRightHolder.Get(), right);
    EXPECT_EQ(right->GetTransform().GetLocalPosition(), engine::Vector3(1, 0, 0));
    EXPECT_EQ(cut->ParticleLeftHolder->GetTransform().GetLocalPosition(), engine::Vector3(-1, 0, 0));
}

TEST_F(CutParticlesScriptTest, StoppingKeepsTheHoldersForTheNextRollOfTheSameKind)
{
    cut->PlayParticles(2);
    // Handles, not pointers, because a handle tests false once its object is destroyed.
    engine::Handle<engine::GameObject> right = cut->ParticleRightHolder;
    engine::Handle<engine::GameObject> left = cut->ParticleLeftHolder;

    cut->StopParticles();
    EXPECT_EQ(cut->GetCurrentStatus(), DiggingParticleStatus::OFF);
    EXPECT_TRUE(NonePlaying(cut->ParticlesRight));
    EXPECT_TRUE(NonePlaying(cut->ParticlesLeft));
    // 200 frames are 4 s, longer than the three seconds after which replaced holders go, so
    // holders still alive here show that stopping does not schedule their removal.
    RunFrames(200);
    ASSERT_TRUE(right);
    ASSERT_TRUE(left);

    cut->PlayParticles(4);
    EXPECT_EQ(cut->ParticleRightHolder.Get(), right.Get());
    EXPECT_EQ(right->GetTransform().GetLocalPosition(), engine::Vector3(2, 0, 0))
        << "placed for the new width";
    EXPECT_TRUE(AllPlaying(cut->ParticlesRight));
    EXPECT_TRUE(AllPlaying(cut->ParticlesLeft));
}

TEST_F(CutParticlesScriptTest, ABonusLevelSwitchesToGoldAndTheOldHoldersGoThreeSecondsLater)
{
    cut->PlayParticles(1);
    engine::Handle<engine::GameObject> oldRight = cut->ParticleRightHolder;
    engine::Handle<engine::GameObject> oldLeft = cut->ParticleLeftHolder;
    // A copy, since the script's own list is about to be filled with the gold systems.
    std::vector<engine::Handle<engine::ParticleSystem>> oldSystems = cut->ParticlesRight;
    cut->StopParticles();

    UseBonusLevel(true);
    cut->PlayParticles(1);
    EXPECT_EQ(cut->ParticleRightHolder->GetName(), "GoldHolder(Clone)");
    EXPECT_EQ(cut->PreviousPlayingParticleType, DiggingParticleStatus::GOLD_AB);
    ASSERT_TRUE(oldRight);
    EXPECT_TRUE(NonePlaying(oldSystems));

    // The two waits bracket the three seconds, so the test does not hang on the exact frame of the
    // removal.
    RunFrames(145); // 2.9 s
    EXPECT_TRUE(oldRight);
    EXPECT_TRUE(oldLeft);
    RunFrames(10); // 3.1 s
    EXPECT_FALSE(oldRight);
    EXPECT_FALSE(oldLeft);
    EXPECT_TRUE(cut->ParticleRightHolder);
}

// The holders are used again only as a pair. Losing the right one makes the next play build both
// sides anew, although the left one was still there.
TEST_F(CutParticlesScriptTest, AHolderLostOnItsOwnIsMadeAgainWithItsPartner)
{
    cut->PlayParticles(1);
    engine::Handle<engine::GameObject> left = cut->ParticleLeftHolder;
    engine::Runtime::Destroy(cut->ParticleRightHolder.Get());
    // A frame lets the destruction go through before the script next looks at its holders.
    RunFrames(1);
    // Needed because playing the type that is already playing would do nothing.
    cut->StopParticles();
    cut->PlayParticles(1);

    ASSERT_TRUE(cut->ParticleRightHolder);
    EXPECT_NE(cut->ParticleLeftHolder.Get(), left.Get());
    // Two and not four: the list is filled afresh for the new holder, not added to.
    EXPECT_EQ(cut->ParticlesRight.size(), 2u);
    EXPECT_TRUE(AllPlaying(cut->ParticlesRight));
}

TEST_F(CutParticlesScriptTest, AMissingTemplateIsLoggedAndNothingPlays)
{
    cut->ABtestDefaultParticles = engine::TemplateRef();
    // The capture must exist before the call whose error it is to count.
    engine::LogCapture capture;
    cut->PlayParticles(1);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "no particle holder template for DEFAULT_AB"), 1);
    EXPECT_FALSE(cut->ParticleRightHolder);
    // Stopping has to cope with holders that were never made and still bring the status back to
    // OFF.
    cut->StopParticles();
    EXPECT_EQ(cut->GetCurrentStatus(), DiggingParticleStatus::OFF);
}

} // namespace
} // namespace run
