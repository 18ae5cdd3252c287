/*
 * Drives the runtime by hand with Tick and checks how frame time, game time, real time and physics
 * time relate. A probe component notes the clocks in each FixedUpdate, and StepsPerFrame turns the
 * growth of those notes into steps per frame. Time's settings are global and apply to the ticks
 * that follow them, so each test sets them first. The expected values count from clocks that read
 * zero when a test begins.
 */
#include "engine/core/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine
{
namespace
{

// What the clocks read inside one physics step.
struct StepReading
{
    double deltaTime = 0;
    double gameTime = 0;
    double fixedTime = 0;
    double fixedUnscaledTime = 0;
    bool inFixedStep = false;
};

class StepProbe : public Component
{
    ENGINE_TYPE(StepProbe, Component)
public:
    std::vector<StepReading> steps;
    bool sawFixedStepInUpdate = false;

protected:
    void FixedUpdate() override
    {
        // The values are copied during the step because the same calls give the frame's values
        // once the step is over.
        steps.push_back({Time::DeltaTime(), Time::GameTime(), Time::FixedTime(), Time::FixedUnscaledTime(),
                         Time::InFixedStep()});
    }
    // Once true it stays true, so a single update that ran inside a step still shows after several
    // ticks.
    void Update() override { sawFixedStepInUpdate = sawFixedStepInUpdate || Time::InFixedStep(); }
};
ENGINE_REGISTER_TYPE(StepProbe, "tests.time.StepProbe") {}

class TimeTest : public testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        m_Probe = GameObject::Create("Probe").AddComponent<StepProbe>();
    }
    // Physics steps run by each of `frames` frames of `delta` seconds.
    std::vector<int> StepsPerFrame(int frames, double delta)
    {
        std::vector<int> counts;
        for (int i = 0; i < frames; ++i)
        {
            // The probe's record is never cleared, so the difference in size is what this frame
            // added.
            const size_t before = m_Probe->steps.size();
            Runtime::Tick(delta);
            counts.push_back(static_cast<int>(m_Probe->steps.size() - before));
        }
        return counts;
    }

    // Borrowed: the test never deletes it, and it is valid only while the probe's object lives.
    StepProbe* m_Probe = nullptr;
};

TEST_F(TimeTest, HeadlessTicksAdvanceEveryClock)
{
    // Each row holds the values expected after its frame. Game time gathers the real time
    // multiplied by the scale, as in 0.25 + 0.5 * 0.25 = 0.375, while unscaled time grows by 0.25
    // whatever the scale.
    struct Frame
    {
        double scale;
        double deltaTime, gameTime, unscaledTime;
    };
    // Frames of 0.25 s of real time at changing time scales.
    const Frame frames[] = {
        {1.0, 0.25, 0.25, 0.25},
        {0.5, 0.125, 0.375, 0.5},
        {0.0, 0.0, 0.375, 0.75},
        {2.0, 0.5, 0.875, 1.0},
    };
    int64_t frameCount = 0;
    for (const Frame& frame : frames)
    {
        Time::SetTimeScale(frame.scale);
        Runtime::Tick(0.25);
        ++frameCount;
        SCOPED_TRACE(::testing::Message() << "frame " << frameCount);
        EXPECT_DOUBLE_EQ(Time::DeltaTime(), frame.deltaTime);
        EXPECT_DOUBLE_EQ(Time::UnscaledDeltaTime(), 0.25);
        EXPECT_DOUBLE_EQ(Time::GameTime(), frame.gameTime);
        EXPECT_DOUBLE_EQ(Time::UnscaledTime(), frame.unscaledTime);
        EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), frame.unscaledTime);
        EXPECT_EQ(Time::FrameCount(), frameCount);
    }
}

TEST_F(TimeTest, FixedStepsPerFrameCarryTheRemainder)
{
    // 0.05 s frames with the default 0.02 s step: 2 steps (0.01 left), then 3 (0.06 held), and so on.
    EXPECT_EQ(StepsPerFrame(4, 0.05), (std::vector<int>{2, 3, 2, 3}));
    // No drift over a long run: 100 more frames hold exactly 250 steps.
    int total = 0;
    // The four frames above used up 0.2 s in exactly ten steps, so no remainder enters this run:
    // 100 * 0.05 / 0.02 = 250.
    for (int steps : StepsPerFrame(100, 0.05))
        total += steps;
    EXPECT_EQ(total, 250);
}

TEST_F(TimeTest, FrameOfExactlyOneStepRunsOneStepEveryFrame)
{
    // Sums of 0.02 are not exact in binary. A comparison that fell just short would show here as a
    // frame without a step, followed by one with two.
    EXPECT_EQ(StepsPerFrame(5, 0.02), (std::vector<int>(5, 1)));
    EXPECT_EQ(StepsPerFrame(4, 0.01), (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(TimeTest, InsidePhysicsStepsDeltaTimeIsTheStepAndGameTimeThePhysicsClock)
{
    Runtime::Tick(0.05);
    Runtime::Tick(0.05);
    ASSERT_EQ(m_Probe->steps.size(), 5u);
    // The first step already reads 0.02 and not 0, so the physics clock moves on before
    // FixedUpdate runs.
    const double physicsClock[] = {0.02, 0.04, 0.06, 0.08, 0.10};
    for (size_t i = 0; i < m_Probe->steps.size(); ++i)
    {
        const StepReading& step = m_Probe->steps[i];
        SCOPED_TRACE(::testing::Message() << "step " << i);
        EXPECT_TRUE(step.inFixedStep);
        EXPECT_DOUBLE_EQ(step.deltaTime, 0.02);
        EXPECT_NEAR(step.gameTime, physicsClock[i], 1e-12);
        EXPECT_DOUBLE_EQ(step.gameTime, step.fixedTime);
        EXPECT_NEAR(step.fixedUnscaledTime, physicsClock[i], 1e-12);
    }
    // Outside the steps the frame clocks read again; the physics clock stays as of the last step.
    EXPECT_FALSE(Time::InFixedStep());
    EXPECT_FALSE(m_Probe->sawFixedStepInUpdate);
    EXPECT_DOUBLE_EQ(Time::DeltaTime(), 0.05);
    EXPECT_DOUBLE_EQ(Time::GameTime(), 0.1);
    EXPECT_NEAR(Time::FixedTime(), 0.1, 1e-12);
}

TEST_F(TimeTest, TimeScaleZeroStopsGameTimeAndPhysicsButNotRealTime)
{
    Runtime::Tick(0.02);
    Time::SetTimeScale(0);
    // Three stopped frames after one running frame: the real clocks reach 4 * 0.02 = 0.08, while
    // the game and physics clocks hold at 0.02.
    EXPECT_EQ(StepsPerFrame(3, 0.02), (std::vector<int>{0, 0, 0}));
    EXPECT_DOUBLE_EQ(Time::GameTime(), 0.02);
    EXPECT_DOUBLE_EQ(Time::DeltaTime(), 0.0);
    EXPECT_NEAR(Time::FixedUnscaledTime(), 0.02, 1e-12);
    EXPECT_NEAR(Time::UnscaledTime(), 0.08, 1e-12);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 0.08, 1e-12);
}

TEST_F(TimeTest, HalfTimeScaleWithTheDefaultStepStepsEveryOtherFrame)
{
    // A 0.02 s frame now adds only 0.01 s of game time, so it takes two frames to fill a step.
    Time::SetTimeScale(0.5);
    EXPECT_EQ(StepsPerFrame(4, 0.02), (std::vector<int>{0, 1, 0, 1}));
    // Each step is 0.02 s of game time, which is 0.04 s of unscaled time.
    EXPECT_NEAR(m_Probe->steps.back().fixedUnscaledTime, 0.08, 1e-12);
}

TEST_F(TimeTest, SlowMotionScalesTheFixedStepWithTheTimeScale)
{
    Time::SetTimeScale(0.5);
    // The step shrinks with the scale: a frame adds 0.02 * 0.5 = 0.01 s of game time, which is one
    // whole step, so physics keeps its rate of one step per frame.
    Time::SetFixedDeltaTime(0.02 * 0.5);
    EXPECT_EQ(StepsPerFrame(3, 0.02), (std::vector<int>{1, 1, 1}));
    const double clocks[][2] = {{0.01, 0.02}, {0.02, 0.04}, {0.03, 0.06}}; // {game, unscaled}
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(::testing::Message() << "step " << i);
        EXPECT_DOUBLE_EQ(m_Probe->steps[i].deltaTime, 0.01);
        EXPECT_NEAR(m_Probe->steps[i].fixedTime, clocks[i][0], 1e-12);
        EXPECT_NEAR(m_Probe->steps[i].fixedUnscaledTime, clocks[i][1], 1e-12);
    }
}

TEST_F(TimeTest, MaximumDeltaTimeCapsTheFrameTimeButNotRealTime)
{
    EXPECT_DOUBLE_EQ(Time::MaximumDeltaTime(), 1.0 / 3.0);
    Time::SetMaximumDeltaTime(0.1);
    // Only 0.1 s of this frame counts, which gives 0.1 / 0.02 = 5 steps instead of 25.
    Runtime::Tick(0.5);
    EXPECT_DOUBLE_EQ(Time::DeltaTime(), 0.1);
    EXPECT_DOUBLE_EQ(Time::UnscaledDeltaTime(), 0.1);
    EXPECT_DOUBLE_EQ(Time::GameTime(), 0.1);
    EXPECT_DOUBLE_EQ(Time::UnscaledTime(), 0.1);
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 0.5);
    EXPECT_EQ(m_Probe->steps.size(), 5u);
}

TEST_F(TimeTest, CatchUpStopsAtTheMaximumStepsAndDropsTheRest)
{
    EXPECT_EQ(Time::MaximumStepsPerFrame(), 16);
    // Frames of 1/3 s (the largest counted): 16.7 steps in the first (the 0.7 carried), 17.3 in the second,
    // which stops at 16.
    EXPECT_EQ(StepsPerFrame(2, 1.0 / 3.0), (std::vector<int>{16, 16}));
    Time::SetMaximumStepsPerFrame(3);
    EXPECT_EQ(StepsPerFrame(1, 0.1), (std::vector<int>{3}));
    // Had the steps cut off by the limit of three been kept, these frames would run them as
    // catch-up; one step each shows that they are gone.
    EXPECT_EQ(StepsPerFrame(2, 0.02), (std::vector<int>{1, 1}));
}

TEST_F(TimeTest, BadSettingsAreCorrected)
{
    LogCapture capture;
    Time::SetTimeScale(-1);
    EXPECT_EQ(Time::TimeScale(), 0.0);
    EXPECT_EQ(capture.Count(LogLevel::Error, "SetTimeScale"), 1);

    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(0); // a zero step would never end the physics loop
    EXPECT_GT(Time::FixedDeltaTime(), 0.0);
    Time::SetMaximumStepsPerFrame(0);
    EXPECT_EQ(Time::MaximumStepsPerFrame(), 1);
    // The limit of one holds the frame to a single step, however short the corrected step length
    // is.
    EXPECT_EQ(StepsPerFrame(1, 0.02), (std::vector<int>{1}));

    Runtime::Tick(-0.5); // a clock that ran backwards counts as no time
    EXPECT_EQ(Time::DeltaTime(), 0.0);
    // The backward tick adds nothing, so only the 0.02 s of the frame before it remain.
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 0.02, 1e-12);
}

} // namespace
} // namespace engine
