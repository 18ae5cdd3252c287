/*
 * Drives a sine-wave animator through its states: stopped, starting, playing, stopping and back.
 * Starting captures the object's pose in Init, and the waves swing about that pose as position,
 * rotation or scale. Amplitudes and frequencies fade from the values last reached, timed by Timer,
 * and returning to the stopped state writes the captured pose back. Since the capture happens no
 * earlier than the first frame, the tests adjust the pose and settings between MakeOscillation and
 * RunFrames.
 */
#include "run/behaviours/Oscillation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace run
{
namespace
{

using State = Oscillation::IdleState;
using Type = Oscillation::IdleType;

// One oscillating object at (1, 2, 3); frames of 0.02 s.
class OscillationTest : public engine::testing::RuntimeFixture
{
protected:
    // The settings are assigned after AddComponent and still count, because the component does not
    // act on them before its first frame. The three axes get different values, so that a mix-up
    // between them shows in the results.
    Oscillation& MakeOscillation(Type useFor, bool playOnAwake = true)
    {
        engine::GameObject& object = engine::GameObject::Create("wing");
        object.GetTransform().SetLocalPosition(kRest);
        m_Wave = object.AddComponent<Oscillation>();
        m_Wave->UseFor = useFor;
        m_Wave->PlayOnAwake = playOnAwake;
        m_Wave->StartDuration = 0.5f;
        m_Wave->StopDuration = 2.0f;
        m_Wave->Frequences = {1, 2, 0.5f};
        m_Wave->Amplitudes = {0.3f, 0.2f, 0.1f};
        m_Wave->PhaseShifts = {90, 0, 0};
        return *m_Wave;
    }
    engine::Transform& Wing() const { return m_Wave->GetTransform(); }

    // Frames until the state changes (at most `limit`); returns how many ran.
    int RunUntilStateLeaves(State state, int limit)
    {
        int frames = 0;
        // The limit keeps a state that never changes from hanging the test. Callers check the new
        // state themselves, since the returned count alone does not tell the two endings apart.
        while (m_Wave->CurrentIdleState == state && frames < limit)
        {
            RunFrames(1);
            ++frames;
        }
        return frames;
    }

    static constexpr engine::Vector3 kRest = {1, 2, 3};
    Oscillation* m_Wave = nullptr;
};

TEST_F(OscillationTest, FadesInOverTheStartDurationThenPlaysAtFullAmplitude)
{
    Oscillation& wave = MakeOscillation(Type::POSITION);
    RunFrames(1);
    EXPECT_EQ(wave.CurrentIdleState, State::STARTING);
    EXPECT_EQ(wave.Init, kRest);
    RunFrames(12); // 0.26 s of 0.5 s
    // 13 frames of 0.02 s make 0.26 s, so the fade stands at 0.26 / 0.5 = 0.52.
    EXPECT_NEAR(wave.CurrentAmplitudes.x, 0.3f * 0.52f, 1e-4f);
    EXPECT_NEAR(wave.CurrentFrequences.y, 2.0f * 0.52f, 1e-4f);
    // The phase is not faded. It holds its full value from the start, converted from 90 degrees to
    // radians.
    EXPECT_NEAR(wave.CurrentPhaseShifts.x, 1.5707963f, 1e-6f);

    const int frames = RunUntilStateLeaves(State::STARTING, 100);
    EXPECT_EQ(wave.CurrentIdleState, State::PLAYING);
    // 25 frames add up to 0.5 s, and rounding in the summed timer decides whether the 25th or 26th
    // passes it, hence the tolerance of 1.
    EXPECT_NEAR(13 + frames, 26, 1); // the frame whose timer passes 0.5 s
    EXPECT_EQ(wave.CurrentAmplitudes, wave.Amplitudes);
    RunFrames(1);
    EXPECT_EQ(wave.CurrentFrequences, wave.Frequences);
}

TEST_F(OscillationTest, ThePositionFollowsTheWavesAboutTheCapturedPose)
{
    // Waves of 1, 2 and 0.5 Hz with amplitudes 0.3, 0.2 and 0.1 about (1, 2, 3), x a quarter turn ahead;
    // positions worked by hand at known times.
    struct Case
    {
        // Counted on from the previous case, so the order of the cases matters: 5, 10 and 20
        // frames in all.
        int frames; // more frames of 0.025 s
        // Labels a failure; it does not drive the test.
        double time;
        engine::Vector3 position;
    };
    const Case cases[] = {
        {5, 0.125, {1.2121320f, 2.2f, 3.0382683f}}, // x at 3/8 turn, y at its crest, z at 1/16 turn
        {5, 0.25, {1.0f, 2.0f, 3.0707107f}},        // x and y back through the rest pose
        {10, 0.5, {0.7f, 2.0f, 3.1f}},              // x at its trough, z at its crest
    };
    Oscillation& wave = MakeOscillation(Type::POSITION);
    // Without a fade the full amplitudes and frequencies apply from the first frame, so the phase
    // depends on the time alone.
    wave.StartDuration = 0;
    for (const Case& c : cases)
    {
        RunFrames(c.frames, 0.025);
        SCOPED_TRACE(c.time);
        EXPECT_NEAR(Wing().GetLocalPosition().x, c.position.x, 1e-4f);
        EXPECT_NEAR(Wing().GetLocalPosition().y, c.position.y, 1e-4f);
        EXPECT_NEAR(Wing().GetLocalPosition().z, c.position.z, 1e-4f);
    }
}

TEST_F(OscillationTest, StoppingFadesOutOverTheStopDurationThenRestoresThePose)
{
    Oscillation& wave = MakeOscillation(Type::POSITION);
    // 0.8 s, well past the fade-in of 0.5 s.
    RunFrames(40);
    ASSERT_EQ(wave.CurrentIdleState, State::PLAYING);
    wave.StopOscillations();
    // The fade-out starts from a snapshot of the current amplitudes, taken by the call itself.
    EXPECT_EQ(wave.PreviousAmplitudes, wave.Amplitudes);
    RunFrames(50); // 1 s of 2 s
    EXPECT_EQ(wave.CurrentIdleState, State::STOPPING);
    // Half of the stop duration has passed, leaving 0.3 x (1 - 1 / 2) = 0.15.
    EXPECT_NEAR(wave.CurrentAmplitudes.x, 0.15f, 1e-4f);
    const int frames = RunUntilStateLeaves(State::STOPPING, 100);
    EXPECT_NEAR(50 + frames, 101, 1);
    EXPECT_EQ(wave.CurrentIdleState, State::STOPPED);
    // An exact match, because the captured pose is written back and not merely approached by a
    // shrinking wave.
    EXPECT_EQ(Wing().GetLocalPosition(), kRest);
    RunFrames(5);
    EXPECT_EQ(Wing().GetLocalPosition(), kRest);
}

TEST_F(OscillationTest, RestartingWhileStoppingFadesInFromTheValuesReachedWithoutRecapturing)
{
    Oscillation& wave = MakeOscillation(Type::POSITION);
    RunFrames(40);
    wave.StopOscillations();
    RunFrames(50);
    const engine::Vector3 reached = wave.CurrentAmplitudes;
    const float timeX = wave.TimeX;
    // Makes sure the object is away from rest. Otherwise a second capture would go unnoticed in
    // the check of Init below.
    ASSERT_NE(Wing().GetLocalPosition(), kRest);
    wave.StartOscillations();
    EXPECT_EQ(wave.CurrentIdleState, State::STARTING);
    EXPECT_EQ(wave.PreviousAmplitudes, reached);
    EXPECT_EQ(wave.Init, kRest);
    RunFrames(1);
    // One frame of a fade from zero would give 0.3 x 0.02 / 0.5 = 0.012, far below the 0.15 or so
    // already reached, so this check fails if the fade starts over.
    EXPECT_GT(wave.CurrentAmplitudes.x, reached.x);
    EXPECT_GT(wave.TimeX, timeX); // the waves go on where they were
}

// A second start during the fade must leave Timer running; resetting it would delay full amplitude
// with every call.
TEST_F(OscillationTest, StartingTwiceDoesNotRestartTheFade)
{
    Oscillation& wave = MakeOscillation(Type::POSITION);
    RunFrames(5);
    const float timer = wave.Timer;
    wave.StartOscillations();
    EXPECT_FLOAT_EQ(wave.Timer, timer);
}

TEST_F(OscillationTest, AScaleWaveSwingsAFractionOfTheInitialScale)
{
    Oscillation& wave = MakeOscillation(Type::SCALE);
    // Done before the first frame, so 2 is the scale the waves are measured against.
    Wing().SetLocalScale({2, 2, 2});
    wave.StartDuration = 0;
    wave.Frequences = {1, 0, 0};
    wave.Amplitudes = {0.1f, 0, 0};
    wave.PhaseShifts = {0, 0, 0};
    // Both start outside the range the scale can take, so the first sample replaces them.
    float low = 10;
    float high = 0;
    // 200 frames of 0.005 s cover 1 s, one whole turn at 1 Hz, so both extremes are met closely.
    for (int frame = 0; frame < 200; ++frame)
    {
        RunFrames(1, 0.005);
        low = std::min(low, Wing().GetLocalScale().x);
        high = std::max(high, Wing().GetLocalScale().x);
    }
    // The amplitude is a fraction of the initial scale: 2 x (1 - 0.1) = 1.8, and 2.2 at the crest.
    EXPECT_NEAR(low, 1.8f, 1e-3f);
    EXPECT_NEAR(high, 2.2f, 1e-3f);
    EXPECT_FLOAT_EQ(Wing().GetLocalScale().y, 2.0f);
}

TEST_F(OscillationTest, ARotationWaveAddsDegreesToTheLocalEulerAngles)
{
    Oscillation& wave = MakeOscillation(Type::ROTATION);
    // All three angles differ from zero, so the checks on x and y show that axes with no amplitude
    // keep their captured value.
    Wing().SetLocalEulerAngles({10, 20, 30});
    wave.StartDuration = 0;
    wave.Frequences = {0, 0, 1};
    wave.Amplitudes = {0, 0, 45};
    wave.PhaseShifts = {0, 0, 90};
    // 1 Hz, 45 degrees, a quarter turn ahead: 30 + 45 sin(45 + 90 degrees) at 0.125 s, 30 at 0.25 s, 30 - 45
    // (read back as 345) at 0.5 s.
    RunFrames(5, 0.025);
    EXPECT_EQ(wave.Init, engine::Vector3(10, 20, 30));
    EXPECT_NEAR(Wing().GetLocalEulerAngles().z, 61.819805f, 1e-3f);
    EXPECT_NEAR(Wing().GetLocalEulerAngles().x, 10, 1e-3f);
    RunFrames(5, 0.025);
    EXPECT_NEAR(Wing().GetLocalEulerAngles().z, 30, 1e-3f);
    RunFrames(10, 0.025);
    EXPECT_NEAR(Wing().GetLocalEulerAngles().z, 345, 1e-3f);
    EXPECT_NEAR(Wing().GetLocalEulerAngles().y, 20, 1e-3f);
}

TEST_F(OscillationTest, WithoutPlayOnAwakeItWaitsAndZeroDurationsSwitchAtOnce)
{
    Oscillation& wave = MakeOscillation(Type::POSITION, false);
    wave.StartDuration = 0;
    // Zero durations need care, since the fade's progress is the timer divided by the duration.
    // The new state and its full values are expected after a single frame.
    wave.StopDuration = 0;
    RunFrames(3);
    EXPECT_EQ(wave.CurrentIdleState, State::STOPPED);
    EXPECT_EQ(Wing().GetLocalPosition(), kRest);
    wave.StartOscillations();
    RunFrames(1);
    EXPECT_EQ(wave.CurrentIdleState, State::PLAYING);
    EXPECT_EQ(wave.CurrentAmplitudes, wave.Amplitudes);
    wave.StopOscillations();
    RunFrames(1);
    EXPECT_EQ(wave.CurrentIdleState, State::STOPPED);
    EXPECT_EQ(Wing().GetLocalPosition(), kRest);
}

TEST_F(OscillationTest, ChangeStateToStoppedPutsThePoseBackAtOnce)
{
    Oscillation& wave = MakeOscillation(Type::POSITION);
    RunFrames(30);
    ASSERT_NE(Wing().GetLocalPosition(), kRest);
    wave.ChangeState(State::STOPPED);
    // No frame runs after ChangeState, so the call itself has to restore the pose, skipping the
    // fade-out.
    EXPECT_EQ(Wing().GetLocalPosition(), kRest);
    EXPECT_FLOAT_EQ(wave.Timer, 0.0f);
}

// The chisel stops every wave of its skin when flying ends, also those that never started: the pose they
// never captured must not be written.
TEST_F(OscillationTest, StoppingOrPlayingAWaveThatNeverStartedKeepsThePose)
{
    Oscillation& wave = MakeOscillation(Type::SCALE, false);
    Wing().SetLocalScale({3, 3, 3});
    RunFrames(2);
    wave.StopOscillations();
    // 2.4 s outlasts the stop duration of 2 s, so a fade-out begun by mistake would have ended and
    // written its pose by now.
    RunFrames(120);
    EXPECT_EQ(Wing().GetLocalScale(), engine::Vector3(3, 3, 3));
    EXPECT_EQ(wave.CurrentIdleState, State::STOPPED);

    // Skips the starting state, so the pose has to be captured on this way in as well.
    wave.ChangeState(State::PLAYING);
    RunFrames(10);
    EXPECT_EQ(wave.Init, engine::Vector3(3, 3, 3));
    // The swing is at most 0.3 of the captured scale: 3 x 0.3 = 0.9 to either side.
    EXPECT_NEAR(Wing().GetLocalScale().x, 3, 3 * 0.3f + 1e-4f);
}

} // namespace
} // namespace run
