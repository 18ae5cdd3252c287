/*
 * Runs a chisel over logs frame by frame and checks the marks it leaves in the wood, the life of
 * the roll it cuts, and the fever that a long roll loads. A test either holds the pointer down
 * until the chisel forms a roll, or hangs a ready one on the blade with HoldSpiral, then lets it
 * grow or releases it with BreakSpiral. Results are read from the chisel, the run record, the
 * haptic counts and the recorded gameplay changes. The configuration and the run record are made
 * before the chisel. A frame lasts 1/64 s, so the delays used here are whole numbers of frames.
 */
#include "run/chisel/ChiselScript.h"

#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "run/behaviours/InterpolateOnFirstFrame.h"
#include "run/gameplay/FeverEffectScript.h"
#include "run/score/MultiplicatorScript.h"
#include "run/score/TrackerManager.h"
#include "sdk/config/ABTestLoader.h"
#include "tests/run/chisel/DiggingFixture.h"
#include "tests/run/gameplay/GameplayFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace run
{
namespace
{

using testing::RecordingSection;

class ChiselDiggingTest : public testing::DiggingFixture
{
protected:
    // A path with one element at z 0 spanning [-10, 100] and a 48-long log at x 0 from z 0, and the chisel.
    RecordingSection& MakeLog()
    {
        // The path and the log exist before the chisel's first frame, so that frame can already
        // find the log and set CurrentSection.
        course::PathScript& path = MakePath();
        element = &AddElement(path, 0, -10, 100);
        RecordingSection& log = AddSection(*element, 0, 0, 48);
        MakeStartedChisel();
        return log;
    }
    // The run statistics, started, and their current record.
    static std::shared_ptr<const RunData> MakeTracker()
    {
        TrackerManager* tracker = engine::GameObject::Create("TrackerManager").AddComponent<TrackerManager>();
        // Init is called by hand so that a current record exists at once. The record is shared, so
        // a test sees what the run writes into it later.
        tracker->Init();
        return tracker->CurrentRunData();
    }
    // Holds the finger down over the log until the roll exists (at most a second).
    SpiralScrit& DigUntilRoll()
    {
        Press();
        for (int i = 0; i < 64 && !chisel->CurrentSpiral; ++i)
            Frames();
        EXPECT_TRUE(chisel->CurrentSpiral) << "no roll after a second over the log";
        return *chisel->CurrentSpiral;
    }
    // Frames while the held roll grows, until its length reaches `lenght` (at most 10 s).
    void DigUntil(float lenght)
    {
        // The roll may overshoot the target by one frame's growth. A target already reached, such
        // as 0, runs no frame, and the loop also ends if the roll is lost on the way.
        for (int i = 0; i < 640 && chisel->CurrentSpiral && chisel->CurrentSpiral->GetTotalLenght() < lenght;
             ++i)
            Frames();
    }
    // The boot's configuration loader, never booting, with its general configuration to change.
    static sdk::GeneralConfig& LoadConfig()
    {
        engine::GameObject& object = engine::GameObject::Create("ABTestLoader");
        // The object is inactive while the loader is added, so the long start delay is set before
        // the loader wakes. With the default delay it could boot during a test.
        object.SetActive(false);
        sdk::ABTestLoader* loader = object.AddComponent<sdk::ABTestLoader>();
        loader->DefaultStartDelay = 1000;
        object.SetActive(true);
        return loader->generalConfig;
    }
    // The level manager's current level becomes a bonus level (every index from 1 is one).
    static void UseBonusLevel()
    {
        course::LevelManagerScript* levels = course::LevelManagerScript::Instance();
        levels->FirstBonusLevel = 1;
        levels->IntervalBonusLevel = -1;
        levels->GetLevel(1);
        // A failed ASSERT leaves only this helper and not the calling test, and it needs a
        // function that returns void.
        ASSERT_TRUE(levels->IsBonusLevel());
    }

    course::PathElementScript* element = nullptr;
};

struct DigPointCase
{
    const char* name;
    float firstZ, firstLenght;   // the log the blade leaves
    float secondZ, secondLenght; // the log it enters
    bool secondListedFirst;      // so that it takes over as soon as it is in reach
    float fromZ, toZ;            // the blade's z on the two frames
    bool firstRaised, secondRaised;
};

// Googletest prints a parameter through this operator, so a failing case shows its name.
std::ostream& operator<<(std::ostream& out, const DigPointCase& c)
{
    return out << c.name;
}

class DigPointTest : public ChiselDiggingTest, public ::testing::WithParamInterface<DigPointCase>
{
};

// At a change of log the new one is marked uncut where it was entered late, the old one where it was left
// before its end.
TEST_P(DigPointTest, TheWoodStaysUncutWhereTheBladeDidNotPass)
{
    const DigPointCase& c = GetParam();
    element = &AddElement(MakePath(), 0, -10, 100);
    // Logs are listed in the order they are added, so the second one has to be created first when
    // it is to come first in the list.
    RecordingSection* second =
        c.secondListedFirst ? &AddSection(*element, 0, c.secondZ, c.secondLenght) : nullptr;
    RecordingSection& first = AddSection(*element, 0, c.firstZ, c.firstLenght);
    if (!second)
        second = &AddSection(*element, 0, c.secondZ, c.secondLenght);
    MakeStartedChisel();
    FrameWithBladeAt(c.fromZ);
    ASSERT_EQ(chisel->CurrentSection.Get(), &first);
    // The frame before has already marked the first log. Clearing it leaves just the point that
    // the change of log adds.
    first.DigPoints.clear();
    FrameWithBladeAt(c.toZ);
    ASSERT_EQ(chisel->CurrentSection.Get(), second);

    const engine::Vector3 blade = chisel->BladePosition();
    ASSERT_EQ(first.DigPoints.size(), 1u);
    // A point raised 10 above the blade marks wood left uncut; a point at blade height marks a cut
    // up to there.
    EXPECT_FLOAT_EQ(first.DigPoints.back().y, blade.y + (c.firstRaised ? 10 : 0));
    // Its point of this frame, then the point of the change.
    ASSERT_EQ(second->DigPoints.size(), 2u);
    EXPECT_EQ(second->DigPoints.front(), blade);
    EXPECT_FLOAT_EQ(second->DigPoints.back().y, blade.y + (c.secondRaised ? 10 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    SectionChanges, DigPointTest,
    ::testing::Values(DigPointCase{"end to start", 0, 10, 10, 10, false, 9.9f, 10.2f, false, false},
                      DigPointCase{"late entry", 0, 10, 10, 10, false, 9.9f, 10.6f, false, true},
                      DigPointCase{"early exit", 0, 12, 10, 10, true, 7.9f, 8.2f, true, false}));

TEST_F(ChiselDiggingTest, TheBoxingGloveMarksNoDigPoints)
{
    RecordingSection& log = MakeLog();
    testing::GameplayRecorder recorder;
    GameplayManager& gameplay = recorder.Attach();
    gameplay.ChangeGameplay(GameplayType::BOXING_GLOVE);
    log.DigPoints.clear();
    Frames(3);
    EXPECT_TRUE(log.DigPoints.empty());
    gameplay.ChangeGameplay(GameplayType::DEFAULT);
    // One frame of the default gameplay adds one point again, which shows that the glove kept the
    // log unmarked and not a blade that had left the wood.
    Frames();
    EXPECT_EQ(log.DigPoints.size(), 1u);
}

TEST_F(ChiselDiggingTest, ARollStartsOnlyInsideTheLogAndIsReleasedPastItsEnd)
{
    const std::shared_ptr<const RunData> record = MakeTracker();
    RecordingSection& log = MakeLog();
    // The lead-in before the log's start finds the section but is not ready to dig.
    chisel->GetTransform().SetPosition({0, 0, -1.5f});
    // With no speed the chisel stays 1.5 before the log for all 16 frames, so it goes down without
    // entering the wood.
    chisel->Speed = 0;
    Press();
    Frames(16);
    ASSERT_TRUE(chisel->ChiselIsDown);
    ASSERT_EQ(chisel->CurrentSection.Get(), &log);
    EXPECT_FALSE(chisel->CurrentSpiral);

    chisel->SetSpeed(12);
    SpiralScrit& spiral = DigUntilRoll();
    // The roll is counted when it is created, so the release below must leave the count at 1.
    EXPECT_EQ(record->NbRollsCreated, 1);
    EXPECT_EQ(spiral.GetTransform().GetParent(), &Blade());
    EXPECT_EQ(spiral.Section.Get(), &log);
    // It starts narrow (the stronger-roll cohort switch is on by default).
    EXPECT_FLOAT_EQ(spiral.GetTransform().GetLocalScale().x, 0.3f);
    EXPECT_EQ(Haptics(kLight), 1);
    EXPECT_TRUE(chisel->IsDigging());

    // The log ends at z 48, so the blade positions 49 to 56 all lie past it.
    for (int i = 0; i < 8; ++i)
        FrameWithBladeAt(49 + i);
    EXPECT_FALSE(chisel->CurrentSpiral) << "no section under the blade releases the roll";
    EXPECT_EQ(record->NbRollsCreated, 1);
}

TEST_F(ChiselDiggingTest, EachGrowthStepFeedsSpeedLargestRollMultiplierAndDugLength)
{
    const std::shared_ptr<const RunData> record = MakeTracker();
    const MultiplicatorScript& multiplicator =
        *engine::GameObject::Create("Multiplicator").AddComponent<MultiplicatorScript>();
    MakeLog();
    chisel->IncreaseLenghtMultiplicator = 1;
    SpiralScrit& spiral = DigUntilRoll();
    const float speedBefore = chisel->GetSpeed();
    const float dugBefore = course::LevelManagerScript::Instance()->LenghtRecovered();
    const int frames = 64;
    Frames(frames);

    ASSERT_EQ(chisel->CurrentSpiral.Get(), &spiral);
    // 2 units/s faster per second of growth, one step per frame.
    EXPECT_NEAR(chisel->GetSpeed(), speedBefore + 2.0f * frames * float(kFrame), 1e-3);
    const float advance = course::LevelManagerScript::Instance()->LenghtRecovered() - dugBefore;
    // The 64 frames last exactly one second, in which the speed climbs by 2. The mean speed is
    // therefore speedBefore + 1, and so is the distance dug; the tolerance covers the change in
    // steps.
    EXPECT_NEAR(advance, (speedBefore + 1) * frames * float(kFrame), 0.05f);
    ASSERT_GT(spiral.GetTotalLenght(), 1);
    // The record keeps whole units, cut off and not rounded: a roll of 7.8 counts as 7.
    EXPECT_EQ(record->LargestRoll, static_cast<int>(spiral.GetTotalLenght()));
    // A step each time more than 1 unit has grown since the last one.
    EXPECT_NEAR(multiplicator.GetMultiplicator() - 1, advance / 1.2f, 2.5f);
    EXPECT_GT(SectionsOf(spiral), frames);
    const engine::Vector3 above = chisel->BladePosition() + engine::Vector3{0, 2 * spiral.GetRadius(), 0};
    EXPECT_LT(engine::Vector3::Distance(multiplicator.GetTransform().GetPosition(), above), 0.05f)
        << "the multiplier follows above the roll";

    chisel->BreakSpiral();
    EXPECT_EQ(multiplicator.GetMultiplicator(), 1) << "releasing the roll resets the multiplier";
}

TEST_F(ChiselDiggingTest, TheTickSpacingShrinksAndItsPitchRisesWithTheRollsLength)
{
    struct TickCase
    {
        float lenght, spacing, pitch;
    };
    // The spacing falls in a straight line from 4 at length 0 to 1 at length 100, so 50 gives 2.5.
    // The pitch rises from 1 to 3 over the same range, with 2 at the middle. Past 100 both keep
    // their end values, as the case of 250 shows.
    for (const TickCase& c :
         {TickCase{0, 4, 1}, TickCase{50, 2.5f, 2}, TickCase{100, 1, 3}, TickCase{250, 1, 3}})
    {
        const float spacing = ChiselScript::WoodTickSpacing(c.lenght);
        EXPECT_FLOAT_EQ(spacing, c.spacing) << c.lenght;
        EXPECT_FLOAT_EQ(ChiselScript::WoodTickPitch(spacing), c.pitch) << c.lenght;
    }
}

TEST_F(ChiselDiggingTest, ANewRollTicksAboutEveryFourUnitsDug)
{
    MakeLog();
    DigUntilRoll();
    // The creation of the roll gives a light haptic of its own, so ticks are counted from this
    // value and not from 0.
    const int created = Haptics(kLight);
    const float start = course::LevelManagerScript::Instance()->LenghtRecovered();
    const auto digUntil = [&](float dug)
    {
        while (course::LevelManagerScript::Instance()->LenghtRecovered() - start < dug)
            Frames();
    };
    digUntil(3.5f);
    EXPECT_EQ(Haptics(kLight), created) << "no tick before the first spacing";
    // With a spacing of about 4 that shrinks slightly as the roll grows, the ticks fall just
    // before 4 and 8 units. A third would come close to 12, well after 8.2.
    digUntil(8.2f);
    EXPECT_EQ(Haptics(kLight), created + 2);
}

struct PenaltyCase
{
    const char* name;
    float lenghtFirst; // grown before the thick cut
    float depth;       // of the cut below the wood's surface
    bool forgiving;
    bool penalty;
    float lock, slowDown;
};

std::ostream& operator<<(std::ostream& out, const PenaltyCase& c)
{
    return out << c.name;
}

class WrongDiggingTest : public ChiselDiggingTest, public ::testing::WithParamInterface<PenaltyCase>
{
};

// Before the roll is 1 long a cut deeper than 0.2 (multiplier 1) is a wrong dig; later it is accepted.
TEST_P(WrongDiggingTest, AThickCutBeforeTheFirstUnitIsPenalised)
{
    const PenaltyCase& c = GetParam();
    MakeLog();
    chisel->m_WrongDigMoreForgiving = c.forgiving;
    DigUntilRoll();
    // A length of 0 runs no frame, so those cases make their thick cut on the first frame after
    // the roll appears.
    DigUntil(c.lenghtFirst);
    ASSERT_TRUE(chisel->CurrentSpiral);
    // A known speed makes the loss exact: 15 falls to 14, or to 14.5 with the forgiving setting.
    chisel->SetSpeed(15);
    const int heavy = Haptics(kHeavy);
    const int medium = Haptics(kMedium);
    // The log's digging height is 0, so a local y of -0.25 puts the blade 0.25 below the surface.
    Blade().SetLocalPosition({0, -c.depth, 0});
    Frames();

    EXPECT_EQ(!chisel->CurrentSpiral, c.penalty);
    if (!c.penalty)
        return;
    EXPECT_FALSE(chisel->ChiselIsDown);
    // The timer has already counted down by one frame when it is read: a lock of 0.5 shows as
    // 0.484375, and adding 1/64 gives 0.5 back.
    EXPECT_NEAR(chisel->TimerLockChiselUp + float(kFrame), c.lock, 1e-5);
    EXPECT_FLOAT_EQ(chisel->GetSpeed(), 15 - c.slowDown);
    EXPECT_EQ(Haptics(kHeavy) - heavy, c.forgiving ? 0 : 1);
    EXPECT_EQ(Haptics(kMedium) - medium, c.forgiving ? 1 : 0);
}

// The depths 0.25 and 0.19 lie on either side of the limit of 0.2. In the last case the roll is
// already 1.2 long, so even 0.6 is accepted. The zeros for lock and slowDown are not read, because
// the test returns early when no penalty is due.
INSTANTIATE_TEST_SUITE_P(Cuts, WrongDiggingTest,
                         ::testing::Values(PenaltyCase{"thick at once", 0, 0.25f, false, true, 0.5f, 1},
                                           PenaltyCase{"forgiving", 0, 0.25f, true, true, 0.1f, 0.5f},
                                           PenaltyCase{"just within", 0, 0.19f, false, false, 0, 0},
                                           PenaltyCase{"thick later", 1.2f, 0.6f, false, false, 0, 0}));

// For a roll destroyed at once the test stops early, and layer, lifetime and strength3 are not
// read.
struct ReleaseCase
{
    const char* name;
    int sections;
    bool bigBefore; // flagged big while held
    float lenght;   // grown before the release (beyond the 0.2-long sections), past 5 makes it big
    float yaw;      // of the blade
    bool destroyed; // at once
    int layer;
    double lifetime; // s
    bool strength3;
};

std::ostream& operator<<(std::ostream& out, const ReleaseCase& c)
{
    return out << c.name;
}

class ReleaseTest : public ChiselDiggingTest, public ::testing::WithParamInterface<ReleaseCase>
{
};

TEST_P(ReleaseTest, ARollOfOneSectionVanishesALongerOneIsThrown)
{
    const ReleaseCase& c = GetParam();
    MakeStartedChisel();
    SpiralScrit& spiral = HoldSpiral(c.sections);
    if (c.lenght > 0)
        spiral.AddToSpiral(c.lenght, 1, 0.1f);
    // The flag is set after the growth, so the case decides its value at the release, whatever the
    // added length did to it.
    spiral.SetIsBigSpiral(c.bigBefore);
    Blade().SetLocalEulerAngles({0, c.yaw, 0});
    // The handle turns false once the roll is destroyed, so it can still be tested at the end,
    // when the reference may no longer be used.
    const engine::Handle<SpiralScrit> handle(&spiral);
    chisel->BreakSpiral();

    EXPECT_FALSE(chisel->CurrentSpiral);
    EXPECT_EQ(spiral.IsMarkedForDestroy(), c.destroyed);
    if (c.destroyed)
        return;
    EXPECT_EQ(spiral.GetTransform().GetParent(), nullptr);
    EXPECT_EQ(spiral.GetGameObject().GetLayer(), c.layer);
    EXPECT_EQ(spiral.Strength() == 3, c.strength3);
    EXPECT_FALSE(spiral.SpiralMC()->IsTrigger());
    engine::Rigidbody& body = *spiral.SpiralRB();
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_FLOAT_EQ(body.GetMass(), spiral.GetRadius() * 2.5f);
    // Up 6 and forward 10 turned by the yaw, plus the chisel's speed along world z.
    const engine::Vector3 throwVelocity = engine::Quaternion::Euler(0, c.yaw, 0) * engine::Vector3{0, 6, 10};
    const engine::Vector3 velocity = body.GetVelocity();
    // At a yaw of 90 the forward 10 lies wholly along x, which leaves z to the chisel's speed
    // alone. At a yaw of 0 the two add up on z.
    EXPECT_NEAR(velocity.x, throwVelocity.x, 1e-4);
    EXPECT_NEAR(velocity.y, 6, 1e-4);
    EXPECT_NEAR(velocity.z, throwVelocity.z + chisel->Speed, 1e-4);
    EXPECT_NE(spiral.GetComponent<InterpolateOnFirstFrame>(), nullptr);

    // The casts drop part frames: for a lifetime of 5 s, 4.9 s gives 313 frames, and the 0.2 s
    // below gives 12 more. The second look comes after 325 frames, about 5.08 s.
    Frames(static_cast<int>((c.lifetime - 0.1) / kFrame));
    EXPECT_TRUE(handle) << "still there shortly before its lifetime";
    Frames(static_cast<int>(0.2 / kFrame));
    EXPECT_FALSE(handle) << "gone after its lifetime";
}

// The last two cases separate the two ways to be big. Length at the release is enough for layer 9
// and the 10 s lifetime, but strength 3 also needs the flag to be set while the roll was held.
INSTANTIATE_TEST_SUITE_P(Rolls, ReleaseTest,
                         ::testing::Values(ReleaseCase{"no section", 0, false, 0, 0, true, 0, 0, false},
                                           ReleaseCase{"one section", 1, false, 0, 0, true, 0, 0, false},
                                           ReleaseCase{"normal", 3, false, 0, 0, false, 8, 5, false},
                                           ReleaseCase{"normal turned", 3, false, 0, 90, false, 8, 5, false},
                                           ReleaseCase{"big", 3, true, 6, 0, false, 9, 10, true},
                                           ReleaseCase{"big at the release only", 3, false, 6, 90, false, 9,
                                                       10, false}));

TEST_F(ChiselDiggingTest, ARollWithoutRadiusIsThrownWithAFiniteMassAndSpin)
{
    MakeLog();
    ASSERT_TRUE(chisel->CurrentSection) << "the log under the blade gives the forming speed of the spin";
    SpiralScrit& spiral = HoldSpiral(3, kFlatSpiralPath);
    chisel->BreakSpiral();
    const engine::Rigidbody& body = *spiral.SpiralRB();
    // Elsewhere the mass is 2.5 times the radius, which would be 0 for this roll, so the throw has
    // to supply a positive value.
    EXPECT_GT(body.GetMass(), 0);
    EXPECT_TRUE(std::isfinite(body.GetMass()));
    const engine::Vector3 spin = body.GetAngularVelocity();
    EXPECT_TRUE(std::isfinite(spin.x) && std::isfinite(spin.y) && std::isfinite(spin.z));
}

TEST_F(ChiselDiggingTest, InFinishModeTheThrowStopsTheChiselAndReleasesOnce)
{
    MakeGame().FinishMode = true;
    MakeLog();
    SpiralScrit& spiral = HoldSpiral(3);
    // No press was made, so the chisel is put down by hand; otherwise its raising by the throw
    // could not be seen.
    chisel->ChiselIsDown = true;
    chisel->BreakSpiral();
    EXPECT_FALSE(chisel->CurrentSpiral);
    EXPECT_TRUE(chisel->StopMoving);
    EXPECT_FALSE(chisel->ChiselIsDown) << "the chisel is raised";
    EXPECT_FALSE(spiral.IsMarkedForDestroy());
    EXPECT_FALSE(spiral.SpiralRB()->IsKinematic());
    // One throw gives an upward speed of 6; a second one added on top would show as 12.
    EXPECT_NEAR(spiral.SpiralRB()->GetVelocity().y, 6, 1e-4) << "thrown once";
}

TEST_F(ChiselDiggingTest, ThrowCoinsAreAQuarterOfTheLengthRoundedHalfToEven)
{
    struct CoinCase
    {
        float lenght;
        int coins;
    };
    // Halves go to the even neighbour: 6 / 4 = 1.5 and 10 / 4 = 2.5 both give 2, while 14 / 4 =
    // 3.5 and 18 / 4 = 4.5 both give 4. Other values go to the nearest: 22.5 / 4 = 5.625 gives 6.
    for (const CoinCase& c : {CoinCase{0, 0}, CoinCase{2, 0}, CoinCase{6, 2}, CoinCase{9.9f, 2},
                              CoinCase{10, 2}, CoinCase{14, 4}, CoinCase{18, 4}, CoinCase{22.5f, 6}})
        EXPECT_EQ(ChiselScript::ThrowCoins(c.lenght), c.coins) << c.lenght;
}

TEST_F(ChiselDiggingTest, OnABonusLevelARollPaysItsCoinsOnce)
{
    // The switch set below decides when the coins are paid, as the roll grows or in one sum at the
    // throw. Each pass checks that the other moment pays nothing.
    for (const bool whileGrowing : {false, true})
    {
        SCOPED_TRACE(whileGrowing ? "while growing" : "at the throw");
        GameScript& run = MakeGame();
        MakeLog();
        // This has to follow MakeLog, which creates the level manager that it changes.
        UseBonusLevel();
        chisel->ImproveDiggingParticleABtest = whileGrowing;
        const int start = run.Credits();
        DigUntilRoll();
        DigUntil(12);
        const SpiralScrit& spiral = *chisel->CurrentSpiral;
        // The length is read before the release, so that the expected coins come from the roll as
        // it was held.
        const float lenght = spiral.GetTotalLenght();
        const int grown = run.Credits() - start;
        chisel->BreakSpiral();
        const int thrown = run.Credits() - start - grown;
        if (whileGrowing)
        {
            // Credits are whole numbers, so the sum paid so far can differ from a quarter of the
            // length by up to 1.
            EXPECT_NEAR(grown, lenght / 4, 1);
            EXPECT_EQ(thrown, 0);
        }
        else
        {
            EXPECT_EQ(grown, 0);
            EXPECT_EQ(thrown, ChiselScript::ThrowCoins(lenght));
        }
        // The second pass needs a fresh runtime. The pair ends with SetUp because googletest calls
        // TearDown once more after the test body.
        TearDown();
        SetUp();
    }
}

class FeverTest : public ChiselDiggingTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the recorder and the tracker are attached to a
        // runtime that has to exist.
        ChiselDiggingTest::SetUp();
        manager = &gameplays.Attach();
        record = MakeTracker();
    }
    int Fevers() const { return gameplays.Count(GameplayType::FEVER); }
    // The chisel with the fever's delay at 0.25 s (16 frames; else the configuration's) and its duration at
    // 0.5 s.
    void MakeFeverChisel(bool quickDelay = true)
    {
        // The delay is written before MakeLog creates the chisel and runs its first frame.
        if (quickDelay)
            LoadConfig().FeverTriggerDelay = 0.25f;
        MakeLog();
        chisel->FeverDuration = 0.5f;
        chisel->FeverEffectRef = engine::TemplateRef(kFeverPath);
    }

    testing::GameplayRecorder gameplays;
    GameplayManager* manager = nullptr;
    std::shared_ptr<const RunData> record;
};

TEST_F(FeverTest, TheFeverStartsAfterTheDelayAndAsksToStopAfterItsDuration)
{
    MakeFeverChisel();
    chisel->StartLoadingFever();
    ASSERT_TRUE(chisel->FeverEffect);
    EXPECT_EQ(chisel->FeverEffect->GetTransform().GetParent(), &Blade());
    // The delay of 0.25 s is 16 frames, so 15 frames must show nothing and the next one starts the
    // fever. The duration of 0.5 s is 32 frames counted from there, checked below as 31 and 1.
    Frames(15);
    EXPECT_TRUE(gameplays.Seen().empty());
    EXPECT_FALSE(record->FeverUsed);
    Frames(1);
    EXPECT_EQ(gameplays.Seen(), std::vector<GameplayType>{GameplayType::FEVER});
    EXPECT_TRUE(record->FeverUsed);
    Frames(31);
    EXPECT_FALSE(chisel->RequestStopFever);
    Frames(1);
    EXPECT_TRUE(chisel->RequestStopFever);
}

TEST_F(FeverTest, TheEffectChargesForTheDelayWithItsBurstPendingAndACancelStopsBoth)
{
    MakeFeverChisel();
    chisel->StartLoadingFever();
    ASSERT_TRUE(chisel->FeverEffect);
    // The effect gets a handle of its own because the chisel lets go of FeverEffect on a cancel,
    // and its state is read after that.
    const engine::Handle<FeverEffectScript> effect = chisel->FeverEffect->GetComponent<FeverEffectScript>();
    ASSERT_TRUE(effect);
    EXPECT_TRUE(effect->IsLoading());
    EXPECT_EQ(effect->TimeForLoad, 0.25f);
    EXPECT_TRUE(effect->ExplosionCoroutine);
    Frames(4);
    chisel->StopLoadingFever();
    EXPECT_FALSE(effect->IsLoading());
    EXPECT_FALSE(effect->ExplosionCoroutine) << "the burst is called off";
}

TEST_F(FeverTest, TheBoxingGloveCohortStartsTheGloveInstead)
{
    UseCohort("BoxingGlove");
    // The delay is left to the configuration here, so the loop waits up to 10 s for the first
    // change of gameplay. The comparison with a single entry also rules out a fever before the
    // glove.
    MakeFeverChisel(false);
    chisel->StartLoadingFever();
    for (int i = 0; i < 640 && gameplays.Seen().empty(); ++i)
        Frames();
    EXPECT_EQ(gameplays.Seen(), std::vector<GameplayType>{GameplayType::BOXING_GLOVE});
}

TEST_F(FeverTest, ACancelledLoadNeverStarts)
{
    struct CancelCase
    {
        const char* name;
        std::function<void()> cancel;
    };
    // The lambdas capture the fixture and read its chisel when they run, since each pass of the
    // loop builds a new one.
    const CancelCase cases[] = {
        {"stop", [this] { chisel->StopLoadingFever(); }},
        {"flight",
         [this]
         {
             chisel->StartFlying();
             Press();
             Frames();
         }},
        {"throw",
         [this]
         {
             HoldSpiral(3);
             chisel->BreakSpiral();
         }},
    };
    for (const CancelCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeFeverChisel();
        chisel->StartLoadingFever();
        Frames(4);
        c.cancel();
        EXPECT_FALSE(chisel->FeverEffect);
        // The load was cancelled 4 frames into its 16, so 32 more frames go well past the moment
        // when the fever would have started.
        Frames(32);
        EXPECT_EQ(Fevers(), 0);
        EXPECT_FALSE(record->FeverUsed);
        TearDown();
        SetUp();
    }
}

TEST_F(FeverTest, ASecondLoadIsRefusedWhileTheFirstEffectLives)
{
    MakeFeverChisel();
    chisel->StartLoadingFever();
    Frames(8);
    chisel->StartLoadingFever(); // would move the start 8 frames later
    Frames(8);
    EXPECT_EQ(Fevers(), 1) << "the first load's start stands";
    // The effect lives for the delay + 2 s; then a new load may begin.
    Frames(static_cast<int>(2.0 / kFrame) - 1);
    // The effect lasts 0.25 s + 2 s, or 144 frames. So far 16 + 127 = 143 have run, so it is still
    // there; the two frames below pass the end.
    ASSERT_TRUE(chisel->FeverEffect);
    Frames(2);
    ASSERT_FALSE(chisel->FeverEffect);
    chisel->StartLoadingFever();
    Frames(16);
    EXPECT_EQ(Fevers(), 2);
}

TEST_F(FeverTest, WithoutAnEffectTemplateTheLoadStillTakesItsTime)
{
    MakeFeverChisel();
    // The template is cleared after MakeFeverChisel, which sets it.
    chisel->FeverEffectRef = engine::TemplateRef();
    chisel->StartLoadingFever();
    Frames(8);
    // The load must count as running even with no effect to show it. If this call restarted the
    // delay, the fever would come at frame 24 and not at 16.
    chisel->StartLoadingFever();
    Frames(8);
    EXPECT_EQ(Fevers(), 1);
}

TEST_F(FeverTest, ARollPastTheTriggerLengthLoadsTheFeverFromItsStartLevelOn)
{
    struct LevelCase
    {
        int startFeverLevel;
        bool loads;
    };
    // Both passes dig on the same level; a start level of 4 is still ahead of it, while 1 has been
    // reached.
    for (const LevelCase& c : {LevelCase{4, false}, LevelCase{1, true}})
    {
        SCOPED_TRACE(c.startFeverLevel);
        LoadConfig().FeverTriggerLength = 2;
        MakeLog();
        chisel->StartFeverLevel = c.startFeverLevel;
        DigUntilRoll();
        // The trigger length is 2. Stopping at 1.8 leaves room for the last frame's overshoot, and
        // 2.3 is clearly past it.
        DigUntil(1.8f);
        EXPECT_FALSE(chisel->FeverEffect);
        DigUntil(2.3f);
        EXPECT_EQ(static_cast<bool>(chisel->FeverEffect), c.loads);
        TearDown();
        SetUp();
    }
}

TEST_F(FeverTest, NoLoadOnABossLevelOrOutsideTheDefaultGameplay)
{
    MakeFeverChisel();
    manager->ChangeGameplay(GameplayType::TURNING_LOG);
    chisel->StartLoadingFever();
    EXPECT_FALSE(chisel->FeverEffect);
    // The default gameplay is restored so that the boss level alone can be the reason for the
    // second refusal.
    manager->ChangeGameplay(GameplayType::DEFAULT);

    UseCohort("BossLevel");
    course::LevelManagerScript* levels = course::LevelManagerScript::Instance();
    levels->SetCurrentLevelIndex(5);
    levels->GetLevel(1);
    ASSERT_TRUE(levels->IsBossLevel());
    chisel->StartLoadingFever();
    EXPECT_FALSE(chisel->FeverEffect);
}

} // namespace
} // namespace run
