/*
 * Runs the camera's follow and shake frame by frame on a chain of three objects. The follow damps
 * the rig root toward a tracked target, the shake offsets the holder below it, and the camera
 * keeps its own local place, so the two movements combine without disturbing each other. Tracking
 * a target moves the rig only once Init or the PLAY state has allowed following. The tests call
 * Track or ShakeCamera, run frames of known length and compare positions, timers and random draws.
 */
#include "run/camera/CameraScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "run/flow/GameStateManager.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace run::testing
{

// Moves its object by `Step` world units along +z in every Update, as the chisel does.
class TestMover : public engine::Component
{
    ENGINE_TYPE(TestMover, engine::Component)
public:
    engine::Vector3 Step{0, 0, 1};

protected:
    // Adds the whole step per Update without scaling it by frame time, so the distance covered is
    // simply the number of frames times `Step`.
    void Update() override { GetTransform().SetPosition(GetTransform().GetPosition() + Step); }
};

ENGINE_REGISTER_TYPE(TestMover, "tests.run.TestMover") {}

} // namespace run::testing

namespace run
{
namespace
{

constexpr double kFrame = 0.02; // s, one fixed step per frame
constexpr float kTolerance = 1e-4f;

void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, float tolerance = kTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The camera chain (rig root -> shake holder -> camera with the script), the state machine, and a target at
// the world origin.
class CameraScriptTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        // The state machine lives in the same scene because a change to PLAY is one of the two
        // ways to allow following.
        states = engine::GameObject::Create("GameStateManager").AddComponent<GameStateManager>();
        rig = &engine::GameObject::Create("CameraRig").GetTransform();
        holder = &engine::GameObject::Create("CameraShake", rig).GetTransform();
        // A rest position other than zero shows whether the shake returns the holder to where it
        // stood or merely to the origin.
        holder->SetLocalPosition(kHolderRest);
        engine::GameObject& cameraObject = engine::GameObject::Create("Main Camera", holder);
        cameraObject.GetTransform().SetLocalPosition({0, 0, -20});
        // Added before the script, so the camera is already on the object when the script looks
        // for it.
        camera = cameraObject.AddComponent<engine::Camera>();
        script = cameraObject.AddComponent<CameraScript>();
        target = &engine::GameObject::Create("Chisel").GetTransform();
    }
    void TearDown() override
    {
        // The event is static; clearing it keeps listeners of this test's objects from being
        // called in a later test.
        GameStateManager::OnGameStateChanged.Clear();
        RuntimeFixture::TearDown();
    }

    static constexpr engine::Vector3 kHolderRest{0, 1, 0};

    GameStateManager* states = nullptr;
    engine::Transform* rig = nullptr;
    engine::Transform* holder = nullptr;
    engine::Camera* camera = nullptr;
    CameraScript* script = nullptr;
    engine::Transform* target = nullptr;
};

TEST_F(CameraScriptTest, IsTheSceneSingletonAndFindsItsCamera)
{
    EXPECT_EQ(CameraScript::Instance(), script);
    EXPECT_EQ(script->Camera(), camera);
    // The fixture does not call Init, so tests that need the rig to move must call it or change
    // the state to PLAY.
    EXPECT_FALSE(script->FollowAllowed) << "following waits for Init or PLAY";
}

TEST_F(CameraScriptTest, TheRigFollowsWithCriticalDampingAfterTheUpdates)
{
    script->Init();
    target->SetPosition({0, 0, 10});
    script->Track(target, 0.5f, 0);
    // With a rate of 2 / 0.5 = 4 per second, one frame gives x = 4 * 0.02 = 0.08. The remaining
    // distance becomes 10 * (1 + x) / (1 + x + 0.48x² + 0.235x³) = 9.97053, which puts the rig at
    // 0.02947.
    RunFrames(1, kFrame);
    // One damping step of 0.02 s from rest, smooth time 0.5, from z 0 toward z 10.
    ExpectNear(rig->GetPosition(), {0, 0, 0.0294714f});
    EXPECT_GT(script->Velocity2.z, 0);
    // 250 frames are 5 s, ten smooth times, enough for the remaining distance to fall below the
    // tolerance.
    RunFrames(250, kFrame);
    ExpectNear(rig->GetPosition(), {0, 0, 10}, 1e-3f);
    EXPECT_EQ(holder->GetLocalPosition(), kHolderRest) << "the follow never moves the shake holder";
}

TEST_F(CameraScriptTest, WithoutDampingTheRigSitsOnTheOffsetPointOfTheTargetMovedThisFrame)
{
    script->Init();
    target->SetPosition({3, 0, 5});
    target->SetEulerAngles({0, 90, 0});
    target->SetLocalScale({2, 2, 2});
    auto* mover = target->GetGameObject().AddComponent<run::testing::TestMover>();
    // The offset turns and scales with the target: local +z is world +x here, twice as long.
    script->Track(target, {0, 0, 1}, 0, 0);
    // The target starts at z 5 and its mover adds 1 in this frame's Update. The rig must already
    // be at 6, so the follow has to run after the updates; otherwise it would trail by a frame.
    RunFrames(1, kFrame);
    ExpectNear(rig->GetPosition(), {3 + 2, 0, 5 + 1});
    mover->Step = {0, 0, 2};
    // Three more frames of 2 take z from 6 to 12, while x stays at 3 plus the scaled offset of 2.
    RunFrames(3, kFrame);
    ExpectNear(rig->GetPosition(), {5, 0, 12});
    EXPECT_EQ(script->Velocity2, engine::Vector3::Zero());
}

TEST_F(CameraScriptTest, FollowingNeedsInitOrPlayAndStopsWhenDisallowed)
{
    target->SetPosition({0, 0, 10});
    // Track stores the target even while following is not allowed; the change to PLAY below makes
    // the rig go there without another Track.
    script->Track(target, 0, 0);
    RunFrames(2, kFrame);
    EXPECT_EQ(rig->GetPosition(), engine::Vector3::Zero()) << "not allowed before Init";

    states->ChangeState(GameState::PLAY);
    EXPECT_TRUE(script->FollowAllowed);
    RunFrames(1, kFrame);
    ExpectNear(rig->GetPosition(), {0, 0, 10});

    script->FollowAllowed = false; // the level manager on a win or a loss
    target->SetPosition({0, 0, 30});
    // The target has moved to z 30 but the rig must stay at 10, so a disallowed follow keeps its
    // target without acting on it.
    RunFrames(2, kFrame);
    ExpectNear(rig->GetPosition(), {0, 0, 10});
    states->ChangeState(GameState::WIN);
    // Entering PLAY again allows following once more, and the smooth time of 0 brings the rig to z
    // 30 in a single frame.
    states->ChangeState(GameState::PLAY);
    RunFrames(1, kFrame);
    ExpectNear(rig->GetPosition(), {0, 0, 30});
}

TEST_F(CameraScriptTest, StopTrackingOrALostTargetLeavesTheRigWhereItIs)
{
    script->Init();
    target->SetPosition({0, 0, 10});
    script->Track(target, 0.5f, 0);
    RunFrames(10, kFrame);
    // Ten frames are 0.2 s at a smooth time of 0.5, so the rig is still on its way and would
    // visibly drift on if StopTracking did not hold it.
    const engine::Vector3 reached = rig->GetPosition();
    script->StopTracking();
    EXPECT_EQ(script->Target.Get(), nullptr);
    RunFrames(10, kFrame);
    EXPECT_EQ(rig->GetPosition(), reached);

    script->Track(target, 0.5f, 0);
    engine::Runtime::Destroy(&target->GetGameObject());
    RunFrames(1, kFrame); // the target is gone at the end of this frame
    // Taken after the frame of the destruction, because the target still exists during that frame
    // and may move the rig.
    const engine::Vector3 later = rig->GetPosition();
    RunFrames(5, kFrame);
    EXPECT_EQ(rig->GetPosition(), later) << "a destroyed target counts as none";

    script->Track(nullptr, 0.5f, 0);
    RunFrames(1, kFrame);
    EXPECT_EQ(rig->GetPosition(), later);
}

TEST_F(CameraScriptTest, TheInitialVelocityStartsTheRigAtOnce)
{
    script->Init();
    target->SetPosition({0, 0, 10});
    // This overload also takes an offset and a starting velocity. At 40 units per second the
    // velocity cancels the first frame's pull of 4 * 10, and the step reaches about z 0.77.
    script->Track(target, engine::Vector3::Zero(), 0.5f, {0, 0, 40}, 0);
    EXPECT_EQ(script->Velocity2, engine::Vector3(0, 0, 40));
    EXPECT_FLOAT_EQ(script->SmoothTimeTracking, 0.5f);
    RunFrames(1, kFrame);
    // Without the initial velocity the first step reaches only z 0.0306.
    EXPECT_GT(rig->GetPosition().z, 0.5f);
}

struct TransitionCase
{
    const char* name;
    float smoothTime;
    float transitionTime;
    int frames;               // of 0.02 s after the call
    float expectedSmoothTime; // from a current smooth time of 0.5
};
// GoogleTest finds this by argument lookup and prints the case's name on a failure instead of the
// raw bytes of the struct.
void PrintTo(const TransitionCase& c, std::ostream* out)
{
    *out << c.name;
}

// The leading :: is needed because this file declares run::testing, which a plain `testing` would
// find first inside namespace run.
class CameraTransitionTest : public CameraScriptTest, public ::testing::WithParamInterface<TransitionCase>
{
};

TEST_P(CameraTransitionTest, TheDampingTimeMovesLinearlyOverTheTransition)
{
    const TransitionCase& c = GetParam();
    // Sets the starting value of 0.5 at once, as the transition time is 0. The second Track then
    // takes that as the previous value and moves away from it. Init is not called, so the smooth
    // time has to advance even while following is not allowed.
    script->Track(target, 0.5f, 0);
    ASSERT_FLOAT_EQ(script->SmoothTimeTracking, 0.5f);
    script->Track(target, c.smoothTime, c.transitionTime);
    EXPECT_FLOAT_EQ(script->PreviousSmoothTimeTracking, 0.5f);
    RunFrames(c.frames, kFrame);
    EXPECT_NEAR(script->SmoothTimeTracking, c.expectedSmoothTime, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraTransitionTest,
                         ::testing::Values(TransitionCase{"NoTransitionSwitchesAtOnce", 0.25f, 0, 0, 0.25f},
                                           TransitionCase{"NegativeTransitionSwitchesAtOnce", 0.25f, -1, 0,
                                                          0.25f},
                                           TransitionCase{"UnchangedUntilTheFirstFrame", 0, 2, 0, 0.5f},
                                           TransitionCase{"HalfWay", 0, 2, 50, 0.25f},
                                           TransitionCase{"ThreeQuarters", 0, 2, 75, 0.125f},
                                           TransitionCase{"Reached", 0, 2, 100, 0},
                                           TransitionCase{"StaysAfterTheEnd", 0, 2, 130, 0},
                                           TransitionCase{"Upward", 1.5f, 0.5f, 10, 0.9f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraScriptTest, ANewTrackReplacesATransitionInProgress)
{
    script->Track(target, 1, 0);
    script->Track(target, 0, 1);
    RunFrames(25, kFrame); // half way: 0.5
    script->Track(target, 0.2f, 0);
    EXPECT_FLOAT_EQ(script->SmoothTimeTracking, 0.2f);
    // If the replaced transition were still running, these frames would pull the value away from
    // 0.2.
    RunFrames(10, kFrame);
    EXPECT_FLOAT_EQ(script->SmoothTimeTracking, 0.2f);
}

// Shakes draw from a scripted random source, so every draw is known and an extra draw fails the test.
class CameraShakeTest : public CameraScriptTest
{
protected:
    void SetUp() override
    {
        CameraScriptTest::SetUp();
        // Done after the base SetUp, which has already moved the holder to its rest position; the
        // assertion confirms that shakes are measured from there.
        script->Init();
        ASSERT_EQ(script->VibrationHolderInitPos, kHolderRest);
    }
};

TEST_F(CameraShakeTest, ATwentyHertzShakeOverATenthOfASecondDrawsOneOffsetAndKeepsTheRemainder)
{
    // A draw r in 0..1 becomes amplitude * (2r - 1) on one axis. With amplitude 0.4, 0.75 gives
    // 0.2, 0.25 gives -0.2 and 1.0 gives 0.4.
    engine::ScriptedRandom draws{0.75, 0.25, 1.0};
    engine::ScopedRandomSource scoped(draws);
    script->ShakeCamera(1.1f, 0.4f, 20, 0.05f);
    // The timer holds the shake's duration plus one second for settling: 1.1 + 1 = 2.1.
    EXPECT_FLOAT_EQ(script->TimerVibrations, 2.1f);
    // The frame of 0.1 s spans two periods of 1 / 20 s, but one offset is drawn per frame at most.
    // One period of 0.05 s is taken off the frequency timer and 0.05 s remains for the next frame.
    RunFrames(1, 0.1);
    EXPECT_EQ(draws.Used(), 3u);
    ExpectNear(script->PosCibleVibrations, {0.2f, -0.2f, 0.4f});
    EXPECT_NEAR(script->TimerFrequencesVibrations, 0.05f, 1e-6f);
    EXPECT_NEAR(script->TimerVibrations, 2.0f, 1e-6f);
    const engine::Vector3 moved = holder->GetLocalPosition() - kHolderRest;
    EXPECT_GT(moved.x, 0);
    EXPECT_LT(moved.y, 0);
    EXPECT_GT(moved.z, 0);
}

TEST_F(CameraShakeTest, AZeroLengthShakeStillDampsTheHolderBackOverTheSettlingSecond)
{
    // An empty script makes a single draw fail the test, so the holder can only be moving back to
    // rest.
    engine::ScriptedRandom none{};
    engine::ScopedRandomSource scoped(none);
    holder->SetLocalPosition(kHolderRest + engine::Vector3(0.3f, 0, 0));
    script->ShakeCamera(0, 0.4f, 20, 0.05f);
    // Half a second in, the timer still has about 0.5 s of its settling second left, yet the
    // holder is already close to rest. The 30 frames further down bring the total to 1.1 s and end
    // the shake.
    RunFrames(25, kFrame);
    EXPECT_GT(script->TimerVibrations, 0);
    ExpectNear(holder->GetLocalPosition(), kHolderRest, 1e-3f);
    RunFrames(30, kFrame);
    EXPECT_LE(script->TimerVibrations, 0);
    EXPECT_EQ(none.Used(), 0u) << "the tail aims at the rest point and draws nothing";
    ExpectNear(holder->GetLocalPosition(), kHolderRest, 1e-5f);

    const engine::Vector3 after = holder->GetLocalPosition();
    RunFrames(5, kFrame);
    EXPECT_EQ(holder->GetLocalPosition(), after) << "an ended shake leaves the holder alone";
}

TEST_F(CameraShakeTest, AShakeDrawsAtItsFrequencyThenSettlesAtRest)
{
    engine::SeededRandom seeded(7);
    engine::ScopedRandomSource scoped(seeded);
    script->ShakeCamera(0.5f, 0.4f, 10, 0.05f);
    float largest = 0;
    for (int frame = 0; frame < 25; ++frame)
    {
        RunFrames(1, kFrame);
        const engine::Vector3 aim = script->PosCibleVibrations;
        // The bound holds per axis, not for the length of the offset, which can exceed 0.4 when
        // several axes are large at once.
        for (float axis : {aim.x, aim.y, aim.z})
            EXPECT_LE(std::abs(axis), 0.4f);
        largest = std::max(largest, (holder->GetLocalPosition() - kHolderRest).Magnitude());
    }
    // Guards against a shake that passes the bounds above by hardly moving the holder.
    EXPECT_GT(largest, 0.05f);
    // With the 25 frames above this makes 1.6 s, past the 0.5 s of shaking and the settling
    // second. The aim must then be back at zero.
    RunFrames(55, kFrame);
    EXPECT_LE(script->TimerVibrations, 0);
    EXPECT_EQ(script->PosCibleVibrations, engine::Vector3::Zero());
    ExpectNear(holder->GetLocalPosition(), kHolderRest, 1e-4f);
}

TEST_F(CameraShakeTest, ANewShakeReplacesTheOneInProgressAndAZeroFrequencyDrawsNothing)
{
    engine::ScriptedRandom draws{1.0, 1.0, 1.0};
    engine::ScopedRandomSource scoped(draws);
    script->ShakeCamera(2, 0.4f, 20, 0.05f);
    RunFrames(3, kFrame); // 0.06 s > 0.05 s: one draw of (0.4, 0.4, 0.4)
    ASSERT_EQ(draws.Used(), 3u);
    const engine::Vector3 shaken = holder->GetLocalPosition();
    // The timer is set anew to 0.5 + 1 and not added to what was left of the first shake. The
    // script holds three values and all are used, so a draw at frequency 0 would fail.
    script->ShakeCamera(0.5f, 1, 0, 0.05f);
    EXPECT_FLOAT_EQ(script->TimerVibrations, 1.5f);
    RunFrames(1, kFrame);
    EXPECT_EQ(draws.Used(), 3u);
    EXPECT_NE(holder->GetLocalPosition(), shaken) << "the holder moves on from where it was";
    RunFrames(100, kFrame);
    ExpectNear(holder->GetLocalPosition(), kHolderRest, 1e-4f);
}

TEST_F(CameraShakeTest, ShakesGoOnAfterStopTrackingAndShakeOnlyTheHolder)
{
    engine::SeededRandom seeded(3);
    engine::ScopedRandomSource scoped(seeded);
    rig->SetPosition({4, 0, 8});
    script->StopTracking();
    script->ShakeCamera(0.3f, 0.5f, 20, 0.05f);
    // 0.2 s of the 0.3 s shake, so the holder is still being shaken when its position is compared.
    RunFrames(10, kFrame);
    EXPECT_NE(holder->GetLocalPosition(), kHolderRest);
    EXPECT_EQ(rig->GetPosition(), engine::Vector3(4, 0, 8));
    EXPECT_EQ(script->GetTransform().GetLocalPosition(), engine::Vector3(0, 0, -20));
}

TEST_F(CameraShakeTest, FollowAndShakeRunOnGameTimeAndStopWithIt)
{
    engine::SeededRandom seeded(5);
    engine::ScopedRandomSource scoped(seeded);
    target->SetPosition({0, 0, 10});
    script->Track(target, 0.5f, 0);
    script->ShakeCamera(1, 0.4f, 20, 0.05f);
    // Leaves both movements under way, so the standstill checked below comes from the time scale
    // and not from a follow or shake that has finished.
    RunFrames(3, kFrame);
    const engine::Vector3 rigBefore = rig->GetPosition();
    const engine::Vector3 holderBefore = holder->GetLocalPosition();
    const float timerBefore = script->TimerVibrations;
    engine::Time::SetTimeScale(0);
    // Frames still run at scale 0 but carry no game time. The comparisons are exact because a step
    // of zero must not change the positions at all.
    RunFrames(10, kFrame);
    EXPECT_EQ(rig->GetPosition(), rigBefore);
    EXPECT_EQ(holder->GetLocalPosition(), holderBefore);
    EXPECT_FLOAT_EQ(script->TimerVibrations, timerBefore);
    engine::Time::SetTimeScale(0.5);
    RunFrames(2, kFrame);
    EXPECT_NEAR(script->TimerVibrations, timerBefore - 0.02f, 1e-5f) << "two frames of 0.01 s of game time";
}

TEST_F(CameraScriptTest, ACameraOutsideTheChainLogsOnceAndMovesNothing)
{
    // Starts capturing before the scripts are added, since the error is logged as each script is
    // added to its object.
    engine::LogCapture capture;
    engine::GameObject& lone = engine::GameObject::Create("LoneCamera");
    // The two scripts fail at different depths: one object has no parent at all, the other has a
    // parent but no grandparent to serve as the rig.
    engine::GameObject& child = engine::GameObject::Create("Child", &lone.GetTransform());
    auto* loneScript = lone.AddComponent<CameraScript>();
    auto* childScript = child.AddComponent<CameraScript>();
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "needs a parent"), 2);
    EXPECT_EQ(loneScript->Camera(), nullptr);
    loneScript->Init();
    childScript->Init();
    loneScript->Track(target, 0, 0);
    childScript->Track(target, 0, 0);
    loneScript->ShakeCamera(0.2f, 1, 20, 0.05f);
    target->SetPosition({1, 2, 3});
    RunFrames(5, kFrame);
    EXPECT_EQ(lone.GetTransform().GetPosition(), engine::Vector3::Zero());
    EXPECT_EQ(child.GetTransform().GetLocalPosition(), engine::Vector3::Zero());
    // Counts all errors, so Init, Track, ShakeCamera and five frames must not have logged anything
    // beyond the first two.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2);
}

TEST_F(CameraScriptTest, ADestroyedScriptStopsListeningToTheStates)
{
    target->SetPosition({0, 0, 10});
    script->Track(target, 0, 0);
    engine::Runtime::Destroy(&script->GetGameObject());
    // Destruction takes effect at the end of a frame, so the listener and the instance are checked
    // after one has run.
    RunFrames(1, kFrame);
    EXPECT_FALSE(GameStateManager::OnGameStateChanged.HasListeners());
    EXPECT_EQ(CameraScript::Instance(), nullptr);
    // Changing the state with the script gone shows that the event no longer reaches it; PLAY
    // would otherwise allow following and pull the rig toward z 10.
    states->ChangeState(GameState::PLAY);
    RunFrames(3, kFrame);
    EXPECT_EQ(states->CurrentState(), GameState::PLAY);
    EXPECT_EQ(rig->GetPosition(), engine::Vector3::Zero()) << "the play state moves no rig any more";
    EXPECT_EQ(holder->ChildCount(), 0) << "the camera object is gone";
}

} // namespace
} // namespace run
