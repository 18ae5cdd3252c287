/*
 * Tests slow motion: TimeManager eases the runtime's time scale towards a target, frame by frame,
 * and keeps the physics step and the tween speed matched to it. An easing begins with
 * StartSlowMotion or StopSlowMotion and goes on while Running is set; the tests drive it with
 * frames of known real length. Since every easing step is measured in scaled time, the progress
 * per frame depends on the scale already reached. Init has to run first, because it records the
 * physics step that later scales are applied to.
 */
#include "run/ambience/TimeManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace run
{
namespace
{

constexpr double kInitStep = 0.02; // the runtime's physics step at time scale 1

// A time manager in the scene, started up, with the tweens' step installed; the clock at scale 1.
class TimeManagerTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        engine::Tweens::Install();
        manager = engine::GameObject::Create("TimeManager").AddComponent<TimeManager>();
        manager->Init();
        RunFrames(1); // the manager's first frame: idle
    }

    // Frames of `delta` real seconds until the easing ends (at most `limit`); `eachFrame` sees every frame's
    // scale after the manager's step. Returns the scaled time the frames took.
    double EaseToTheEnd(const std::function<void(double scale)>& eachFrame, double delta = 0.02,
                        int limit = 500)
    {
        double scaled = 0;
        // The limit keeps an easing that never ends from hanging the test. Reaching it is not a
        // failure by itself, so callers check the scale or Running afterwards.
        for (int frame = 0; frame < limit && manager->Running; ++frame)
        {
            RunFrames(1, delta);
            // DeltaTime is already scaled, so a frame adds less the slower the game runs.
            scaled += engine::Time::DeltaTime();
            eachFrame(engine::Time::TimeScale());
        }
        return scaled;
    }

    // The physics step and the tweens' scale follow the runtime's scale.
    static void ExpectScaleSetTogether(double scale, const std::string& label)
    {
        // At scale 0.1 the physics step is 0.002 s and the tween scale 10. The division needs a
        // scale other than 0, and the second tolerance grows with the inverse because small errors
        // in the scale do too.
        EXPECT_NEAR(engine::Time::FixedDeltaTime(), kInitStep * scale, 1e-7) << label;
        EXPECT_NEAR(engine::Tweens::TimeScale(), 1 / scale, 1e-3 / scale) << label;
    }

    TimeManager* manager = nullptr;
};

TEST_F(TimeManagerTest, SlowingDownIsMonotoneToExactlyItsTargetWithPhysicsAndTweensInStep)
{
    manager->StartSlowMotion(0.1f, 0.1f);
    double previous = 1;
    int frames = 0;
    const double scaled = EaseToTheEnd(
        [&](double scale)
        {
            const std::string label = "frame " + std::to_string(++frames);
            EXPECT_LE(scale, previous) << label;
            // The scale must never dip below the target, not even for one frame.
            EXPECT_GE(scale, 0.1f) << label;
            ExpectScaleSetTogether(scale, label);
            previous = scale;
        });
    EXPECT_FALSE(manager->Running);
    EXPECT_EQ(engine::Time::TimeScale(), 0.1f) << "the last step snaps onto the target";
    // Each step takes a fifth of the scale (0.02 s × scale over 0.1 s): 0.8^10 = 0.107 is within 0.02.
    EXPECT_EQ(frames, 10);
    // The frames last 0.02 s times 1, 0.8, 0.64 and so on; ten such terms add up to 0.1 × (1 −
    // 0.8^10).
    EXPECT_NEAR(scaled, 0.1 * (1 - std::pow(0.8, 10)), 1e-4) << "about 0.09 s of scaled time";

    // Tweens keep real speed: 0.2 s of a tween take about 0.2 s of frames at scale 0.1, not 2 s.
    float value = 0;
    engine::Tweens::To<float>([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.2f);
    // Nine frames are 0.18 s, just short of the tween's end; two more make 0.22 s and finish it.
    RunFrames(9);
    EXPECT_LT(value, 1.0f);
    RunFrames(2);
    EXPECT_FLOAT_EQ(value, 1.0f);

    RunFrames(20);
    EXPECT_EQ(engine::Time::TimeScale(), 0.1f) << "the scale stays at the reached target";
}

TEST_F(TimeManagerTest, StoppingSpeedsBackUpMonotoneToExactlyOne)
{
    manager->StartSlowMotion(0.5f, 0.2f);
    // Runs the slowdown to its end, so speeding up starts from 0.5, the first value the loop below
    // compares with.
    EaseToTheEnd([](double) {});
    manager->StopSlowMotion(0.5f);
    EXPECT_EQ(manager->targetTimeScale, 1.0f);
    EXPECT_EQ(manager->slowUpTime, 0.5f);
    double previous = 0.5;
    EaseToTheEnd(
        [&](double scale)
        {
            EXPECT_GE(scale, previous);
            EXPECT_LE(scale, 1.0);
            ExpectScaleSetTogether(scale, "speeding up");
            previous = scale;
        });
    EXPECT_EQ(engine::Time::TimeScale(), 1.0);
    ExpectScaleSetTogether(1, "back at 1");
}

TEST_F(TimeManagerTest, AFrameLongerThanTheRestOfTheEasingStopsAtTheTarget)
{
    struct LongFrameCase
    {
        const char* label;
        float startScale;
        float target;
        float seconds;
    };
    // The step is real time × scale ÷ easing time: 0.3 × 1 ÷ 0.1 = 3 and 0.3 × 0.2 ÷ 0.05 = 1.2.
    // Unclamped, the scale would land at −2 in the first case and at 1.4 in the second.
    const LongFrameCase cases[] = {
        {"slowing down: a 0.3 s frame would take 3 off the scale", 1, 0.1f, 0.1f},
        {"speeding up: a 0.3 s frame at scale 0.2 would add 1.2", 0.2f, 1, 0.05f},
    };
    for (const LongFrameCase& c : cases)
    {
        manager->SetTimeScale(c.startScale);
        // StopSlowMotion takes no target, as it always heads for 1, so the target picks the call.
        if (c.target < 1)
            manager->StartSlowMotion(c.target, c.seconds);
        else
            manager->StopSlowMotion(c.seconds);
        RunFrames(1, 0.3);
        EXPECT_EQ(engine::Time::TimeScale(), c.target) << c.label;
        EXPECT_GT(engine::Time::TimeScale(), 0) << c.label;
        EXPECT_FALSE(manager->Running) << c.label;
        ExpectScaleSetTogether(c.target, c.label);
    }
}

TEST_F(TimeManagerTest, ANonPositiveEasingTimeIsRefusedWithItsMessageAndChangesNothing)
{
    // An easing is left under way, one frame in: 0.02 ÷ 0.25 = 0.08 has gone, so the scale is
    // about 0.92. A refused call then has real state it could disturb.
    manager->StartSlowMotion(0.5f, 0.25f);
    RunFrames(1);
    const float scaleBefore = static_cast<float>(engine::Time::TimeScale());
    struct RefusedCase
    {
        const char* message;
        std::function<void()> call;
    };
    const RefusedCase cases[] = {
        {"TimeToSlowDown can't be <= 0", [&] { manager->StartSlowMotion(0.2f, 0); }},
        {"TimeToSlowDown can't be <= 0", [&] { manager->StartSlowMotion(0.2f, -1); }},
        {"TimeToSlowUp can't be <= 0", [&] { manager->StopSlowMotion(0); }},
        {"TimeToSlowUp can't be <= 0", [&] { manager->StopSlowMotion(-0.5f); }},
    };
    for (const RefusedCase& c : cases)
    {
        // A fresh capture per case, so one message is expected and not a growing number.
        engine::LogCapture capture;
        c.call();
        ASSERT_EQ(capture.Texts(engine::LogLevel::Error).size(), 1u) << c.message;
        EXPECT_EQ(capture.Texts(engine::LogLevel::Error)[0], c.message);
        EXPECT_EQ(manager->targetTimeScale, 0.5f) << c.message;
        EXPECT_EQ(manager->timeForReaching, 0.25f) << c.message;
        EXPECT_EQ(manager->slowMotionFactor, 0.5f) << c.message;
        EXPECT_EQ(manager->slowDownTime, 0.25f) << c.message;
        // Still 0, since no call to StopSlowMotion has been accepted in this test.
        EXPECT_EQ(manager->slowUpTime, 0.0f) << c.message;
        EXPECT_TRUE(manager->Running) << c.message;
        EXPECT_EQ(engine::Time::TimeScale(), scaleBefore) << c.message;
    }
}

TEST_F(TimeManagerTest, ThePhysicsStepFollowsTheStepTakenAtInitAndAZeroScaleLeavesTweensAlone)
{
    // Init is called again so that it takes 0.01 as its base. Half of that is 0.005; the former
    // base of 0.02 would give 0.01.
    engine::Time::SetFixedDeltaTime(0.01);
    manager->Init();
    manager->SetTimeScale(0.5f);
    EXPECT_NEAR(engine::Time::FixedDeltaTime(), 0.005, 1e-9);
    EXPECT_FLOAT_EQ(engine::Tweens::TimeScale(), 2.0f);

    manager->SetTimeScale(0);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0);
    // The 2 is left from scale 0.5, whose inverse it is.
    EXPECT_FLOAT_EQ(engine::Tweens::TimeScale(), 2.0f) << "0 has no inverse: the tweens keep their scale";
    EXPECT_GT(engine::Time::FixedDeltaTime(), 0.0);
}

} // namespace
} // namespace run
