/*
 * Drives a chisel through fixed frames of 1/64 s and checks how its root advances, how the blade
 * goes down and up under a held finger, and how locks, speed limits, flying and steering act on
 * it. A test first sets up what the chisel reads early, such as the cohort or the path, then makes
 * the chisel and alternates input or direct calls with frames. Several calls take effect in a
 * later frame, so the place where a test runs a frame is part of what it checks. SmoothPosition is
 * the goal that the blade's transform follows over many frames, which is why the goal is compared
 * after one frame and the transform after seconds.
 */
#include "run/chisel/ChiselScript.h"

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "run/gameplay/GameplayManager.h"
#include "sdk/config/ABTestLoader.h"
#include "tests/run/chisel/ChiselFixture.h"
#include "tests/run/flow/HelpFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace run
{
namespace
{

using testing::RecordingSection;

// FramesOf truncates, so a duration that is no multiple of the frame would lose its remainder. At
// 1/64 s a frame, 0.25 gives 16 frames and 1.5 gives 96, both exact.
class ChiselScriptTest : public testing::ChiselFixture
{
protected:
    // The frames of `seconds` (a multiple of kFrame).
    static int FramesOf(double seconds) { return static_cast<int>(seconds / kFrame); }
    // The blade's local pitch in (-180, 180].
    float BladePitch() const
    {
        const float pitch = Blade().GetLocalEulerAngles().x;
        // An angle above 180 is brought below zero, so 350 reads as -10. Without this a blade
        // resting a hair under level would read near 360 and fail the comparisons with 0.
        return pitch > 180 ? pitch - 360 : pitch;
    }
};

// One cohort name with the switches expected from it. The first three expectations are checked
// right after creation, the last two after the first frame.
struct CohortCase
{
    const char* cohort;
    bool invincible;
    int startFeverLevel;
    bool improveDiggingParticle;
    bool wrongDigMoreForgiving;
    bool strongerSpiralFX;
};

// GoogleTest prints a parameter through this operator when a case fails; without it the report
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const CohortCase& c)
{
    return out << c.cohort;
}

// The empty body is enough: it joins the chisel fixture to GoogleTest's parameter interface, which
// TEST_P needs for GetParam.
class ChiselCohortTest : public ChiselScriptTest, public ::testing::WithParamInterface<CohortCase>
{
};

// The two late switches are checked as false before any frame in every case. A row that expects
// true for one of them therefore shows that the first frame turned it on, not the creation.
TEST_P(ChiselCohortTest, CreationSwitchesAtCreationAndTheOthersAtTheFirstFrame)
{
    const CohortCase& c = GetParam();
    // The cohort has to be in place before the chisel exists, because the fever level,
    // invincibility and particle switch are checked before a frame has run.
    UseCohort(c.cohort);
    MakeChisel();
    EXPECT_EQ(ChiselScript::CurrentChisel(), chisel);
    EXPECT_EQ(chisel->InvincibilityON(), c.invincible);
    EXPECT_EQ(chisel->StartFeverLevel, c.startFeverLevel);
    EXPECT_EQ(chisel->ImproveDiggingParticleABtest, c.improveDiggingParticle);
    EXPECT_FALSE(chisel->m_WrongDigMoreForgiving);
    EXPECT_FALSE(chisel->m_StrongerSpiralFX);

    Frames();
    EXPECT_EQ(chisel->m_WrongDigMoreForgiving, c.wrongDigMoreForgiving);
    EXPECT_EQ(chisel->m_StrongerSpiralFX, c.strongerSpiralFX);
    // After 640 further frames the invincibility is unchanged, so a cohort's invincibility does
    // not run out and the others do not gain one with time.
    Frames(FramesOf(10));
    EXPECT_EQ(chisel->InvincibilityON(), c.invincible);
}

// The cohort string doubles as the test's name, so it must be unique in the table and made of
// letters, digits and underscores. The last row differs from "NoDeathCondition" in case alone and
// expects the values of "Control", that is, no invincibility.
INSTANTIATE_TEST_SUITE_P(Cohorts, ChiselCohortTest,
                         ::testing::Values(CohortCase{"Control", false, 4, true, false, true},
                                           CohortCase{"NoDeathCondition", true, 4, true, false, true},
                                           CohortCase{"SECOND_Incremental", false, 1000, true, false, true},
                                           CohortCase{"ContreControlV1_8", false, 4, false, false, true},
                                           CohortCase{"RemoveFrustrationFeatures", false, 4, true, true,
                                                      true},
                                           CohortCase{"ContreControlV1_2", false, 4, true, false, false},
                                           // Names compare exactly.
                                           CohortCase{"nodeathcondition", false, 4, true, false, true}),
                         [](const ::testing::TestParamInfo<CohortCase>& info)
                         { return std::string(info.param.cohort); });

// Creating the chisel registers no controller; the first frame does. Code that looks up a scheme
// must therefore wait for that frame.
TEST_F(ChiselScriptTest, FirstFrameRegistersBothSchemesActivatesStandardAndStartsAtSpeedMinRaised)
{
    MakeChisel();
    EXPECT_TRUE(Controllers().Controllers().empty());
    Frames();

    std::vector<std::string> names;
    for (const auto& [name, controller] : Controllers().Controllers())
        names.push_back(name);
    // The comparison covers the order as well: "Standard" comes before "AB_MoveUp", which is not
    // alphabetical, so a container that sorts its keys would fail here.
    EXPECT_EQ(names, (std::vector<std::string>{"Standard", "AB_MoveUp"}));
    EXPECT_EQ(Controllers().ActiveControllerKey(), "Standard");
    EXPECT_FALSE(Controllers().FindController("AB_MoveUp")->IsActive());
    EXPECT_FLOAT_EQ(chisel->Speed, 12);
    EXPECT_FALSE(chisel->ChiselIsDown);
    EXPECT_FLOAT_EQ(chisel->SmoothPosition.y, kDefaultHeight);
}

// The distances add up from one start point: 64 frames at speed 12 give 12 units, 32 more in
// FINISH give 6 for a total of 18, and the later phases must leave the total at 18.
TEST_F(ChiselScriptTest, RootAdvancesAtItsSpeedOnlyInPlayAndFinish)
{
    MakeStartedChisel();
    const float start = chisel->GetTransform().GetPosition().z;
    Frames(64);
    EXPECT_NEAR(chisel->GetTransform().GetPosition().z - start, 12, 1e-3);

    states->ChangeState(GameState::FINISH);
    Frames(32);
    EXPECT_NEAR(chisel->GetTransform().GetPosition().z - start, 18, 1e-3);

    states->ChangeState(GameState::IDLE);
    Frames(32);
    EXPECT_NEAR(chisel->GetTransform().GetPosition().z - start, 18, 1e-3);

    // Going back to PLAY rules out the state as the reason for standing still, so the last check
    // depends on Stop alone.
    states->ChangeState(GameState::PLAY);
    chisel->Stop();
    Frames(32);
    EXPECT_NEAR(chisel->GetTransform().GetPosition().z - start, 18, 1e-3);
}

// The arguments of one AddSection call. The z counts from the start of the element, which is 0 in
// these cases, so it equals the position along the path.
struct LogSpec
{
    float x;
    float z;
    float length;
    float height;
};

// A single jump of the lowered blade from one place on the path to another, and what the chisel
// must do in that frame: stay down or lift, lock the blade up for a time, knock the first log's
// cap off.
struct TransitionCase
{
    const char* name;
    std::vector<LogSpec> logs; // in one element at z 0
    float elementEnd;          // the element's end; an element without logs follows it
    float fromZ;               // the blade is down here, settled
    float toZ;                 // and moves here in one frame
    bool staysDown;
    float lock; // the up-lock the frame set (0: none)
    bool capDetached;
};

std::ostream& operator<<(std::ostream& out, const TransitionCase& c)
{
    return out << c.name;
}

class SectionTransitionTest : public ChiselScriptTest, public ::testing::WithParamInterface<TransitionCase>
{
};

// The blade first waits raised at the start point, is lowered there, then jumps to the end point
// in one frame. Since nothing between the two points is visited, the chisel sees exactly one
// change of wood.
TEST_P(SectionTransitionTest, LiftsLocksAndKnocksCapsOffAsTheWoodChanges)
{
    const TransitionCase& c = GetParam();
    course::PathScript& path = MakePath();
    course::PathElementScript& element = AddElement(path, 0, 0, c.elementEnd);
    std::vector<RecordingSection*> logs;
    // The sections are kept in table order, because the cap check at the end looks at the first
    // one. Each case therefore needs at least one log.
    for (const LogSpec& log : c.logs)
        logs.push_back(&AddSection(element, log.x, log.z, log.length, log.height));
    // This element has no logs and begins where the first one ends, so a blade past that end is
    // still on the path but over no wood.
    AddElement(path, c.elementEnd, 0, 100);

    MakeStartedChisel();
    // The wait is 64 frames, twice the longest lock in the table (0.5 s, 32 frames). It comes
    // before the press because a blade that is locked up refuses to go down.
    for (int i = 0; i < FramesOf(1); ++i) // any lock of the first lookup runs out
        FrameWithBladeAt(c.fromZ);
    Press();
    FrameWithBladeAt(c.fromZ);
    // A fatal check, since a blade that is still up could not show a lift and the expectations
    // below would mean nothing.
    ASSERT_TRUE(chisel->ChiselIsDown);

    FrameWithBladeAt(c.toZ);
    EXPECT_EQ(chisel->ChiselIsDown, c.staysDown);
    // The frame counted its own lock down once.
    const float lockSet = chisel->TimerLockChiselUp > 0 ? chisel->TimerLockChiselUp + float(kFrame) : 0.0f;
    // A lock of 0.5 reads 0.484375 after its own frame, and adding 1/64 gives 0.5 again. A timer
    // at or below zero counts as no lock, so a running lock and none can be compared in the same
    // way.
    EXPECT_NEAR(lockSet, c.lock, 1e-5);
    // The recorded list checks the number of calls as well as the speed: one detach at the
    // starting speed 12, or none at all.
    EXPECT_EQ(logs.front()->DetachSpeeds, c.capDetached ? std::vector<float>{12} : std::vector<float>{});
}

// With a log from 0 to 10, moving from 9 to 10.5 leaves it past its end: the cap goes and the
// blade stays down. If the element ends at 8, a move to 8.5 leaves the log early, so the blade
// lifts for 0.1 s. Entering a log at 10 is allowed at 10.4 but lifts at 10.6. A change of x alone
// locks for 0.1 s, a change of height for 0.5 s, and the height's lock holds when both change.
INSTANTIATE_TEST_SUITE_P(
    Transitions, SectionTransitionTest,
    ::testing::Values(
        TransitionCase{"SectionToNoneAtItsEnd", {{0, 0, 10, 0}}, 100, 9, 10.5f, true, 0, true},
        TransitionCase{"SectionToNoneBeforeItsEnd", {{0, 0, 10, 0}}, 8, 5, 8.5f, false, 0.1f, false},
        // The height handler lifts first; the cap stays on.
        TransitionCase{
            "SectionToNoneAtItsEndFromOtherHeight", {{0, 0, 10, 0.3f}}, 100, 9, 10.5f, false, 0.5f, false},
        TransitionCase{"NoneToSectionWithinHalfAUnit", {{0, 10, 10, 0}}, 100, 7, 10.4f, true, 0, false},
        TransitionCase{"NoneToSectionInItsLeadIn", {{0, 10, 10, 0}}, 100, 7, 8.5f, true, 0, false},
        TransitionCase{"NoneToSectionPastHalfAUnit", {{0, 10, 10, 0}}, 100, 7, 10.6f, false, 0.1f, false},
        TransitionCase{"SectionToSectionSameXSameHeight",
                       {{0, 0, 10, 0}, {0, 10, 10, 0}},
                       100,
                       9,
                       10.5f,
                       true,
                       0,
                       false},
        TransitionCase{
            "SectionToSectionOtherX", {{0, 0, 10, 0}, {1.5f, 10, 10, 0}}, 100, 9, 10.5f, false, 0.1f, false},
        TransitionCase{"SectionToSectionOtherHeight",
                       {{0, 0, 10, 0}, {0, 10, 10, 0.3f}},
                       100,
                       9,
                       10.5f,
                       false,
                       0.5f,
                       false},
        TransitionCase{"SectionToSectionOtherXAndHeight",
                       {{0, 0, 10, 0}, {1.5f, 10, 10, 0.3f}},
                       100,
                       9,
                       10.5f,
                       false,
                       0.5f,
                       false}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) { return std::string(info.param.name); });

// The blade is walked over two elements, the second holding a log from 15 to 19. The section
// becomes current at 13, two units ahead of the wood, but not at 12.5, and it is still current at
// 19, its very end.
TEST_F(ChiselScriptTest, PathElementAndSectionEventsCarryCurrentAndPrevious)
{
    course::PathScript& path = MakePath();
    course::PathElementScript& first = AddElement(path, 0, 0, 10);
    course::PathElementScript& second = AddElement(path, 10, 0, 10);
    RecordingSection& log = AddSection(second, 0, 5, 4, 0.25f);
    std::vector<std::pair<course::PathElementScript*, course::PathElementScript*>> elements;
    std::vector<std::pair<course::Section*, course::Section*>> sections;
    std::vector<float> heightsSeen;
    // The subscriptions are made after creation but before the first frame, so they also catch the
    // first element's event, the one with no previous element.
    MakeChisel();
    chisel->OnPathElementChanged.Subscribe(
        [&](course::PathElementScript* current, course::PathElementScript* previous)
        { elements.emplace_back(current, previous); });
    chisel->OnSectionChanged.Subscribe(
        [&](course::Section* current, course::Section* previous)
        {
            sections.emplace_back(current, previous);
            heightsSeen.push_back(chisel->DiggingHeight); // the chisel's own handler ran first
        });
    Frames();

    FrameWithBladeAt(10); // the first element still ends here
    FrameWithBladeAt(10.5f);
    FrameWithBladeAt(12.5f); // 2.5 before the log
    FrameWithBladeAt(13);    // its lead-in
    FrameWithBladeAt(19);    // its end
    FrameWithBladeAt(19.5f);
    FrameWithBladeAt(25);
    using Elements = std::vector<std::pair<course::PathElementScript*, course::PathElementScript*>>;
    // Seven placements and the first frame give three element events, so the event is raised on a
    // change and not once a frame. Running off the path at 25, past the last element's end at 20,
    // reports null as the current element.
    EXPECT_EQ(elements, (Elements{{&first, nullptr}, {&second, &first}, {nullptr, &second}}));
    using Sections = std::vector<std::pair<course::Section*, course::Section*>>;
    EXPECT_EQ(sections, (Sections{{&log, nullptr}, {nullptr, &log}}));
    // Entering the log sets the digging height to its 0.25, and leaving it puts the height back to
    // 0 rather than keeping the old value.
    EXPECT_EQ(heightsSeen, (std::vector<float>{0.25f, 0}));
}

// One press is made during the lock and the finger is not lifted again. The lock counts down at
// 1/64 s a frame and is used up in the eighth frame; the ninth lowers the blade, so the held
// finger is looked at anew each frame.
TEST_F(ChiselScriptTest, APressDuringTheUpLockIsRefusedAndTheHeldFingerLowersOnTheFirstFrameAfter)
{
    MakeStartedChisel();
    chisel->ChiselUp(0.125f, 0.05f); // 8 frames
    Press();
    for (int frame = 1; frame <= 8; ++frame)
    {
        Frames();
        EXPECT_FALSE(chisel->ChiselIsDown) << "frame " << frame;
    }
    EXPECT_LE(chisel->TimerLockChiselUp, 0);
    Frames();
    EXPECT_TRUE(chisel->ChiselIsDown);
}

// Three cases in turn: a call to lower a blade that is already down, which must not start a lock,
// a release without a lock, which lifts, and a release inside a lock, which is dropped.
TEST_F(ChiselScriptTest, AReleaseDuringTheDownLockLeavesTheBladeDown)
{
    MakeStartedChisel();
    Press();
    Frames();
    chisel->ChiselDown(0.25f, 0.05f); // already down: refused, sets no lock
    EXPECT_EQ(chisel->TimerLockChiselDown, 0);

    // The blade has to come up again here, because ChiselDown sets its lock only when it really
    // lowers the blade.
    Release();
    Frames();
    EXPECT_FALSE(chisel->ChiselIsDown);
    chisel->ChiselDown(0.25f, 0.05f);
    Press();
    Frames();
    // One of the lock's 16 frames has passed, so this release falls well inside it.
    Release();
    Frames();
    EXPECT_TRUE(chisel->ChiselIsDown);
    // These 32 frames outlast the lock. The blade staying down shows that the refused release is
    // not remembered and carried out later.
    Frames(FramesOf(0.5));
    EXPECT_TRUE(chisel->ChiselIsDown); // nothing raises it once the release has passed
}

// The same held finger is refused for two reasons, one after the other, then accepted once neither
// applies. ChiselDown called directly is refused while stopped just as the finger is.
TEST_F(ChiselScriptTest, LoweringIsRefusedWhileStoppedAndUnderTheBoxingGlove)
{
    MakeStartedChisel();
    chisel->Stop();
    Press();
    Frames();
    EXPECT_FALSE(chisel->ChiselIsDown);
    chisel->ChiselDown(0, 0.05f);
    EXPECT_FALSE(chisel->ChiselIsDown);

    GameplayManager* gameplay = engine::GameObject::Create("GameplayManager").AddComponent<GameplayManager>();
    gameplay->ChangeGameplay(GameplayType::BOXING_GLOVE);
    // Ending the stop leaves the gameplay type as the one thing that can still keep the blade up.
    chisel->Play();
    Frames();
    EXPECT_FALSE(chisel->ChiselIsDown);
    gameplay->ChangeGameplay(GameplayType::FEVER);
    Frames();
    EXPECT_TRUE(chisel->ChiselIsDown);
}

TEST_F(ChiselScriptTest, HoldingOverNoSectionLowersTheBladeBelowZeroByTheSpiralMultiplier)
{
    ChiselScript::Links.SpiralSizeMultiplier = [] { return 2.0f; };
    HelpScript& help = testing::MakeBareHelp();
    help.StartHoldHelp();
    MakeStartedChisel();
    Press();
    // Two seconds let the blade reach its goal. SmoothPosition can be compared closely, while the
    // transform approaches it gradually and needs a tolerance.
    Frames(FramesOf(2));

    EXPECT_TRUE(chisel->ChiselIsDown);
    EXPECT_EQ(chisel->CurrentSection.Get(), nullptr);
    EXPECT_FLOAT_EQ(chisel->SmoothPosition.y, -0.2f);
    EXPECT_NEAR(Blade().GetLocalPosition().y, -0.2f, 1e-4);
    EXPECT_NEAR(BladePitch(), 25, 1e-3);
    EXPECT_TRUE(help.MustStop); // pressing ends the hold hint
    EXPECT_EQ(engine::Preferences::GetInt("HoldHelpDone"), 1);

    // The goal's x is moved by hand so that it differs from the steering target; the release must
    // copy it over, or steering would pull the blade back to its old place.
    chisel->SmoothPosition.x = 0.75f;
    Release();
    Frames(FramesOf(2));
    EXPECT_FALSE(chisel->ChiselIsDown);
    EXPECT_FLOAT_EQ(chisel->SmoothPosition.y, kDefaultHeight);
    EXPECT_FLOAT_EQ(chisel->TargetPositionX, 0.75f); // steering resumes from where the blade is
    EXPECT_NEAR(Blade().GetLocalPosition().y, kDefaultHeight, 1e-4);
    EXPECT_NEAR(BladePitch(), 0, 1e-3);
}

// The goal takes the log's x and height within the frame that lowers the blade, while the steering
// target and the blade itself follow over time. The height is 0.25 - 0.1 = 0.15, slightly inside
// the wood.
TEST_F(ChiselScriptTest, DownOnALogTheBladeAlignsOnItsX)
{
    course::PathScript& path = MakePath();
    course::PathElementScript& element = AddElement(path, 0, 0, 1000);
    AddSection(element, 1.5f, 0, 1000, 0.25f);
    MakeStartedChisel();
    // This second lets a lock set by the first lookup of the log run out, so that the single frame
    // after the press can lower the blade.
    Frames(FramesOf(1));
    Press();
    Frames();
    EXPECT_FLOAT_EQ(chisel->SmoothPosition.x, 1.5f);
    EXPECT_FLOAT_EQ(chisel->SmoothPosition.y, 0.25f - 0.1f);
    // At 12 units a second the whole test covers a little over 100 units, so the blade is still
    // over the 1000-unit log when it is checked.
    Frames(FramesOf(8));
    EXPECT_NEAR(chisel->TargetPositionX, 1.5f, 1e-3); // damped in about 1 s
    EXPECT_NEAR(Blade().GetLocalPosition().x, 1.5f, 1e-3);
}

// Each call adds the acceleration for one frame, 2 / 64, so the rate holds when it is called once
// a frame: 96 calls add 3 and give 15. Another 192 would add 6, but the result stops at 18.
TEST_F(ChiselScriptTest, SpeedRisesFrom12By2PerSecondUpTo18)
{
    MakeStartedChisel();
    EXPECT_FLOAT_EQ(chisel->GetSpeed(), 12);
    for (int i = 0; i < FramesOf(1.5); ++i)
    {
        chisel->IncreaseSpeed();
        Frames();
    }
    EXPECT_NEAR(chisel->GetSpeed(), 15, 1e-4);
    for (int i = 0; i < FramesOf(3); ++i)
    {
        chisel->IncreaseSpeed();
        Frames();
    }
    EXPECT_FLOAT_EQ(chisel->GetSpeed(), 18);
}

// Setting, adding and subtracting all pass through the limits 12 and 18: 18 - 4 = 14 is kept, 14 +
// 10 = 24 becomes 18. A lock may go past them, as 25 does.
TEST_F(ChiselScriptTest, SpeedChangesAreClampedAndResetIgnoresTheLock)
{
    MakeStartedChisel();
    chisel->SetSpeed(5);
    EXPECT_FLOAT_EQ(chisel->GetSpeed(), 12);
    chisel->SetSpeed(30);
    EXPECT_FLOAT_EQ(chisel->GetSpeed(), 18);
    chisel->DecreaseSpeed(4);
    EXPECT_FLOAT_EQ(chisel->GetSpeed(), 14);
    chisel->AddToSpeed(10);
    EXPECT_FLOAT_EQ(chisel->GetSpeed(), 18);

    chisel->LockSpeed(25, 0);
    Frames();
    chisel->SetSpeed(13);
    EXPECT_FLOAT_EQ(chisel->GetSpeed(), 25); // locked, and not clamped
    // The reset writes the lowest speed through the lock but does not end it, so later changes are
    // still refused until UnLockSpeed is called.
    chisel->ResetSpeed();
    EXPECT_FLOAT_EQ(chisel->GetSpeed(), 12);
    EXPECT_TRUE(chisel->SpeedLocked);
}

// The limits are read again at each use and not copied at creation. The maximum is lowered from 10
// to 9 while the chisel exists, and the next SetSpeed(20) must give 9.
TEST_F(ChiselScriptTest, SpeedLimitsComeFromTheLoadedConfigurationAtEachUse)
{
    engine::GameObject& object = engine::GameObject::Create("ABTestLoader");
    // The object stays inactive while its fields are filled, so the loader does not begin before
    // the long delay and the speeds are set.
    object.SetActive(false);
    sdk::ABTestLoader* loader = object.AddComponent<sdk::ABTestLoader>();
    loader->DefaultStartDelay = 1000; // the boot never goes on in this test
    loader->generalConfig.ChiselSpeedMin = 8;
    loader->generalConfig.ChiselSpeedMax = 10;
    loader->generalConfig.ChiselAcceleration = 4;
    object.SetActive(true);

    MakeStartedChisel();
    EXPECT_FLOAT_EQ(chisel->GetSpeed(), 8);
    chisel->IncreaseSpeed();
    // One call without a frame adds 4 / 64, which makes 8.0625. The acceleration from the
    // configuration replaces the usual 2.
    EXPECT_FLOAT_EQ(chisel->GetSpeed(), 8 + 4 * float(kFrame));
    loader->generalConfig.ChiselSpeedMax = 9;
    chisel->SetSpeed(20);
    EXPECT_FLOAT_EQ(chisel->GetSpeed(), 9);
}

// A delay of 0 still waits for the next frame, so code that needs the locked speed cannot read it
// right after the call. The speed from before the lock is stored when it lands, and unlocking puts
// it back.
TEST_F(ChiselScriptTest, LockSpeedLandsAtLeastOneFrameLater)
{
    MakeStartedChisel();
    chisel->SetSpeed(15);
    chisel->LockSpeed(30, 0);
    EXPECT_FALSE(chisel->SpeedLocked);
    EXPECT_FLOAT_EQ(chisel->GetSpeed(), 15);
    Frames();
    EXPECT_TRUE(chisel->SpeedLocked);
    EXPECT_FLOAT_EQ(chisel->GetSpeed(), 30);
    EXPECT_FLOAT_EQ(chisel->SpeedBeforeLocked, 15);

    chisel->UnLockSpeed();
    EXPECT_FALSE(chisel->SpeedLocked);
    EXPECT_FLOAT_EQ(chisel->GetSpeed(), 15);

    chisel->LockSpeed(20, 0.25f);
    // The delay of 0.25 s is 16 frames. The lock must be absent after 15 and present after 17,
    // which leaves the exact frame open to rounding.
    Frames(FramesOf(0.25) - 1);
    EXPECT_FALSE(chisel->SpeedLocked);
    Frames(2);
    EXPECT_TRUE(chisel->SpeedLocked);
    EXPECT_FLOAT_EQ(chisel->GetSpeed(), 20);
}

// Unlocking also withdraws a lock that is still waiting. The 64 frames that follow outlast its
// 16-frame delay, so a lock left pending would show up as a speed of 30.
TEST_F(ChiselScriptTest, UnlockingBeforeTheLockLandsCancelsItAndKeepsTheSpeed)
{
    MakeStartedChisel();
    chisel->SetSpeed(15);
    chisel->LockSpeed(30, 0.25f);
    Frames();
    chisel->UnLockSpeed();
    EXPECT_FLOAT_EQ(chisel->GetSpeed(), 15);
    Frames(FramesOf(1));
    EXPECT_FALSE(chisel->SpeedLocked);
    EXPECT_FLOAT_EQ(chisel->GetSpeed(), 15);
}

// The second lock lands in the first frame. If the first were still waiting it would land about 16
// frames later and leave 30 instead of 20, or 20 instead of 12 as the stored speed.
TEST_F(ChiselScriptTest, ANewLockReplacesAPendingOne)
{
    MakeStartedChisel();
    chisel->LockSpeed(30, 0.25f);
    chisel->LockSpeed(20, 0);
    Frames(FramesOf(1));
    EXPECT_FLOAT_EQ(chisel->GetSpeed(), 20);
    EXPECT_FLOAT_EQ(chisel->SpeedBeforeLocked, 12);
}

// A full flight: holding rises to height 25 with the vertical speed kept between 1 and 25,
// releasing falls under gravity, and stopping gives back the standard controls and the default
// height.
TEST_F(ChiselScriptTest, FlyingStaysWithinItsHeightsAndVerticalSpeeds)
{
    MakeStartedChisel();
    chisel->StartFlying();
    EXPECT_EQ(Controllers().ActiveControllerKey(), "AB_MoveUp");
    EXPECT_EQ(Wing().CurrentIdleState, Oscillation::IdleState::STARTING);

    Press();
    Frames();
    EXPECT_FLOAT_EQ(chisel->SmoothPosition.y, 1); // the fly-up step never goes below 1
    float highest = 0;
    float fastest = 0;
    // The extremes are gathered over 256 frames and compared for equality afterwards, so both
    // limits must be reached and neither passed.
    for (int i = 0; i < FramesOf(4); ++i)
    {
        Frames();
        EXPECT_GE(chisel->m_VerticalSpeed, 1);
        highest = std::max(highest, chisel->SmoothPosition.y);
        fastest = std::max(fastest, chisel->m_VerticalSpeed);
    }
    EXPECT_FLOAT_EQ(highest, 25);
    EXPECT_FLOAT_EQ(fastest, 25);

    Release();
    Frames();
    EXPECT_TRUE(chisel->m_IsGravityApplied);
    // The fall begins from speed 1, not from the speed of the climb, and gains 20 a second: 1 + 20
    // / 64 = 1.3125 after one frame.
    EXPECT_FLOAT_EQ(chisel->m_VerticalSpeed, 1 + 20 * float(kFrame));
    // The loop ends as soon as gravity is switched off near the ground; the count of 256 frames
    // keeps a fall that does not end from hanging the test.
    for (int i = 0; i < FramesOf(4) && chisel->m_IsGravityApplied; ++i)
    {
        Frames();
        EXPECT_GE(chisel->m_VerticalSpeed, 1);
        EXPECT_LE(chisel->m_VerticalSpeed, 25);
    }
    EXPECT_FALSE(chisel->m_IsGravityApplied);
    EXPECT_FLOAT_EQ(chisel->m_VerticalSpeed, 1);
    EXPECT_LT(chisel->SmoothPosition.y, 2);

    chisel->StopFlying();
    EXPECT_EQ(Controllers().ActiveControllerKey(), "Standard");
    EXPECT_EQ(Wing().CurrentIdleState, Oscillation::IdleState::STOPPING);
    EXPECT_FALSE(chisel->ChiselIsDown);
    EXPECT_FLOAT_EQ(chisel->SmoothPosition.y, kDefaultHeight);
}

// The x of the logs on the path sets how far steering can go, here from 0 to 2. A drag past a
// bound stops exactly on it, and the swipe hint ends once the blade has left the middle.
TEST_F(ChiselScriptTest, SteeringStaysWithinThePathsBoundsAndStopsTheSwipeHintAwayFromZero)
{
    UseCohort("ContreControlV1_1");
    HelpScript& help = testing::MakeBareHelp();
    course::PathScript& path = MakePath();
    course::PathElementScript& element = AddElement(path, 0, 0, 1000);
    AddSection(element, 0, 500, 10); // far ahead: the bounds count, the log is not under the blade
    AddSection(element, 2, 500, 10);
    JoystickScript* joystick = engine::GameObject::Create("Joystick").AddComponent<JoystickScript>();
    joystick->AmplitudeFactor = 1920 / float(kFrame); // one unit per pixel dragged
    MakeStartedChisel();
    engine::Vector2 finger{500, 800};
    // Drags are relative: each one moves the finger on from where the last left it and runs a
    // frame so that the joystick sees the difference.
    const auto drag = [&](float dx)
    {
        finger.x += dx;
        Move(finger.x, finger.y);
        Frames();
    };
    Press(finger.x, finger.y);
    // Input is closed after the press and before any frame, so the finger counts as down for
    // steering without lowering the blade.
    InputManager::Instance()->AllowAllInput(false); // the blade stays up
    help.StartSwipeHelp();
    Frames(4);
    EXPECT_EQ(chisel->TargetPositionX, 0);
    EXPECT_FALSE(help.MustStop); // the blade still in the middle: the swipe hint goes on

    drag(1);
    EXPECT_NEAR(chisel->TargetPositionX, 1, 1e-4);
    EXPECT_FLOAT_EQ(chisel->SmoothPosition.x, chisel->TargetPositionX);
    EXPECT_TRUE(help.MustStop);
    EXPECT_EQ(engine::Preferences::GetInt("SwipeHelpDone"), 1);
    // 1 + 100 would be 101 and stops at 2, the x of the right log.
    drag(100);
    EXPECT_EQ(chisel->TargetPositionX, 2);
    drag(-500);
    EXPECT_EQ(chisel->TargetPositionX, 0);

    // The path grows while the chisel runs, and the lower bound moves from 0 to -1.5 with it, so
    // bounds worked out once at the start would fail here.
    AddSection(AddElement(path, 1000, 0, 100), -1.5f, 50, 10); // a wider element widens the bounds
    drag(-500);
    EXPECT_EQ(chisel->TargetPositionX, -1.5f);
    Frames(FramesOf(1));
    EXPECT_NEAR(Blade().GetLocalPosition().x, -1.5f, 0.1);
}

// The path can be absent in two ways, with no level manager at all or with one that has no path
// yet. In both the drag is ignored and the root goes on moving.
TEST_F(ChiselScriptTest, WithoutAPathSteeringIsSkipped)
{
    JoystickScript* joystick = engine::GameObject::Create("Joystick").AddComponent<JoystickScript>();
    joystick->AmplitudeFactor = 1920 / float(kFrame);
    MakeStartedChisel();
    Press();
    Frames();
    Move(900, 800);
    Frames();
    EXPECT_EQ(chisel->TargetPositionX, 0);

    engine::GameObject::Create("LevelManager").AddComponent<course::LevelManagerScript>(); // no path yet
    Move(1000, 800);
    Frames();
    EXPECT_EQ(chisel->TargetPositionX, 0);
    EXPECT_GT(chisel->GetTransform().GetPosition().z, 0); // the chisel goes on
}

TEST_F(ChiselScriptTest, DebugKeysWorkOnlyInDebugBuilds)
{
    MakeStartedChisel();
    // In a debug build the key would work at once, so the part that expects it to do nothing runs
    // just in other builds. The rest switches the debug setting on itself.
    if (!engine::SystemInfo::IsDebugBuild())
    {
        Key(engine::KeyCode::X);
        Frames();
        EXPECT_EQ(Controllers().ActiveControllerKey(), "Standard");
    }
    engine::SystemInfo::SetDebugBuild(true);
    Key(engine::KeyCode::X);
    Frames();
    EXPECT_EQ(Controllers().ActiveControllerKey(), "AB_MoveUp");
    states->ChangeState(GameState::IDLE); // in any state
    Key(engine::KeyCode::C);
    Frames();
    EXPECT_EQ(Controllers().ActiveControllerKey(), "Standard");
}

// The types given to the element under the blade, and whether a requested fever end is carried out
// there.
struct FeverEndCase
{
    const char* name;
    std::vector<course::PathElementType> elementTypes;
    bool ended;
};

std::ostream& operator<<(std::ostream& out, const FeverEndCase& c)
{
    return out << c.name;
}

class FeverEndTest : public ChiselScriptTest, public ::testing::WithParamInterface<FeverEndCase>
{
};

// On a bullet bill the request is put off and not lost: the flag stays true and the gameplay stays
// FEVER. Elsewhere the flag is cleared in the same step that goes back to DEFAULT.
TEST_P(FeverEndTest, ARequestedFeverEndSwitchesToDefaultUnlessOnABulletBill)
{
    GameplayManager* gameplay = engine::GameObject::Create("GameplayManager").AddComponent<GameplayManager>();
    course::PathScript& path = MakePath();
    AddElement(path, 0, 0, 1000).ElementTypes = GetParam().elementTypes;
    MakeStartedChisel();
    gameplay->ChangeGameplay(GameplayType::FEVER);
    chisel->RequestStopFever = true;
    Frames(2);
    EXPECT_EQ(chisel->RequestStopFever, !GetParam().ended);
    EXPECT_EQ(gameplay->CurrentGameplay(), GetParam().ended ? GameplayType::DEFAULT : GameplayType::FEVER);
}

// The last row lists SAW before BULLET_BILL, so the check has to look at the whole list; the row
// with SAW alone shows that this type does not hold the fever.
INSTANTIATE_TEST_SUITE_P(
    Elements, FeverEndTest,
    ::testing::Values(FeverEndCase{"Plain", {}, true},
                      FeverEndCase{"Saw", {course::PathElementType::SAW}, true},
                      FeverEndCase{"BulletBill",
                                   {course::PathElementType::SAW, course::PathElementType::BULLET_BILL},
                                   false}),
    [](const ::testing::TestParamInfo<FeverEndCase>& info) { return std::string(info.param.name); });

TEST_F(ChiselScriptTest, StopPlayAndResetLocalPosition)
{
    int unlockLevel = 2;
    // The link captures the variable by reference, so changing it later changes what the chisel
    // reads. Play asks again each time: with 2 the fever level stays 4, with 3 it becomes 1.
    ChiselScript::Links.UnlockObstaclesLevel = [&] { return unlockLevel; };
    MakeStartedChisel();
    chisel->Stop();
    EXPECT_TRUE(chisel->StopMoving);
    chisel->Play();
    EXPECT_FALSE(chisel->StopMoving);
    EXPECT_EQ(chisel->StartFeverLevel, 4);
    unlockLevel = 3;
    chisel->Play();
    EXPECT_EQ(chisel->StartFeverLevel, 1);

    Press();
    Frames(FramesOf(1));
    // No frame runs between the reset and the checks, so the blade must be placed at once and not
    // eased back. The velocity is cleared too, or the old motion would carry into the next frame.
    chisel->ResetLocalPosition();
    EXPECT_EQ(Blade().GetLocalPosition(), (engine::Vector3{0, kDefaultHeight, 0}));
    EXPECT_NEAR(BladePitch(), 0, 1e-4);
    EXPECT_EQ(chisel->Velocity1, engine::Vector3::Zero());
    EXPECT_EQ(chisel->TargetEulerAngle, chisel->InitEulerAngle);
}

} // namespace
} // namespace run
