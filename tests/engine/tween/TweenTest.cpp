/*
 * Runs single tweens through the frame loop and checks when they read their start value, write
 * their target and call back. Frames last 0.02 s, so 25 frames are half a second and 50 a whole
 * one. Values on the way are compared with a tolerance because such frame times do not add up
 * exactly, while plain end values are often compared exactly, since the last step has to land on
 * the end itself. Tweens are set up before the first frame, because timing is fixed once they have
 * started.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/engine/tween/TweenFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace engine::testing
{

using TweenTest = TweenFixture;

TEST_F(TweenTest, LinearFloatReachesItsEndExactlyAndDies)
{
    int completions = 0;
    Tween tween = FloatTo(10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    EXPECT_EQ(m_Value, 0.0f); // nothing happens inside the making call

    RunFrames(25); // 0.5 s
    EXPECT_NEAR(m_Value, 5.0f, 1e-4f);
    EXPECT_TRUE(tween.IsPlaying());
    EXPECT_NEAR(tween.Elapsed(), 0.5, 1e-9);

    RunFrames(25);
    EXPECT_EQ(m_Value, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive()); // killed once complete
    // Extra frames after the end show that completion is reported once.
    RunFrames(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad)
{
    // OutQuad at half way is 1 - 0.5^2 = 0.75, where a linear ease would give 0.5. No handle is
    // kept: the tween runs without one.
    FloatTo(1.0f, 1.0f);
    RunFrames(25);
    EXPECT_NEAR(m_Value, 0.75f, 1e-4f);
}

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEndsOrWhenAsked)
{
    float other = 0.0f;
    // The two tweens differ only in CaptureStartNow. Without it the start value is read when the
    // delay is over.
    Tween lazy = FloatTo(10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Tween captured = Tweens::To<float>([&] { return other; }, [&](float v) { other = v; }, 10.0f, 1.0f)
                         .SetEase(Ease::Linear)
                         .SetDelay(0.5f)
                         .CaptureStartNow();
    RunFrames(10);
    EXPECT_EQ(m_Value, 0.0f); // still waiting
    // Changed at 0.2 s, inside the delay, to separate the two: 4 + 6 × 0.5 = 7 for the late
    // reader, 0 + 10 × 0.5 = 5 for the early one.
    m_Value = 4.0f;
    other = 4.0f;
    RunFrames(15);                     // the delay ends
    RunFrames(25);                     // half way
    EXPECT_NEAR(m_Value, 7.0f, 1e-4f); // from 4 (value at its start) to 10
    EXPECT_NEAR(other, 5.0f, 1e-4f);   // from 0 (value when built) to 10
    EXPECT_TRUE(lazy.IsActive());
    EXPECT_TRUE(captured.IsActive());
}

TEST_F(TweenTest, ZeroDurationEndsAtTheStepOfItsFrameNotInsideTheCall)
{
    int completions = 0;
    FloatTo(3.0f, 0.0f).OnComplete([&] { ++completions; });
    EXPECT_EQ(m_Value, 0.0f);
    EXPECT_EQ(completions, 0);
    RunFrames(1);
    EXPECT_EQ(m_Value, 3.0f);
    EXPECT_EQ(completions, 1);

    // With a delay it applies at once when the delay has passed (a fade of 0 s after 0.5 s).
    FloatTo(8.0f, 0.0f).SetDelay(0.5f);
    // 24 frames are 0.48 s, one frame short of the delay.
    RunFrames(24);
    EXPECT_EQ(m_Value, 3.0f);
    RunFrames(1);
    EXPECT_EQ(m_Value, 8.0f);
}

TEST_F(TweenTest, KillStopsWhereItIsUnlessAskedToComplete)
{
    std::vector<std::string> calls;
    Tween stopped =
        FloatTo(10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { calls.emplace_back("complete"); });
    stopped.OnKill([&] { calls.emplace_back("kill"); });
    RunFrames(25);
    // A plain kill leaves the value where it is and runs OnKill but not OnComplete.
    stopped.Kill();
    EXPECT_NEAR(m_Value, 5.0f, 1e-4f);
    EXPECT_EQ(calls, (std::vector<std::string>{"kill"}));
    EXPECT_FALSE(stopped.IsActive());
    stopped.Kill(true); // stale: nothing
    stopped.Complete();
    RunFrames(30);
    EXPECT_NEAR(m_Value, 5.0f, 1e-4f);
    EXPECT_EQ(calls.size(), 1u);

    calls.clear();
    Tween completed = FloatTo(20.0f, 1.0f).OnComplete([&] { calls.emplace_back("complete"); });
    completed.OnKill([&] { calls.emplace_back("kill"); });
    // No frame has run yet, so this also covers a tween that has not started: it still goes to its
    // end value, and complete is reported before kill, both inside the call.
    completed.Kill(true);
    EXPECT_EQ(m_Value, 20.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"complete", "kill"}));

    Tween empty;
    empty.Kill(true); // an empty handle is safe too
    EXPECT_FALSE(empty.IsActive());
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement)
{
    // Incremental adds the distance of a loop each time: the second loop runs from 10 to 20,
    // giving 15 half way, and the third ends at 30.
    struct Case
    {
        LoopType type;
        float atHalfOfSecondLoop;
        float atEnd;
    };
    // A linear tween from 0 to 10 over 1 s, three loops; values 1.5 s and 3 s in.
    const Case cases[] = {
        {LoopType::Restart, 5.0f, 10.0f},
        {LoopType::Yoyo, 5.0f, 10.0f}, // forward, back, forward
        {LoopType::Incremental, 15.0f, 30.0f},
    };
    for (const Case& c : cases)
    {
        // Removes the tweens of the previous case, so that only one writes m_Value.
        Tweens::ResetForTests();
        m_Value = 0.0f;
        int steps = 0;
        FloatTo(10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3, c.type).OnStepComplete([&] { ++steps; });
        RunFrames(60); // 1.2 s
        // At 1.5 s Yoyo and Restart both read 5, so they can only be told apart elsewhere. At 1.2
        // s Yoyo is at 10 - 2 = 8, while Restart would be at 2.
        const float atSecondLoop = m_Value;
        RunFrames(15); // 1.5 s
        EXPECT_NEAR(m_Value, c.atHalfOfSecondLoop, 1e-3f) << static_cast<int>(c.type);
        RunFrames(75); // 3 s
        EXPECT_NEAR(m_Value, c.atEnd, 1e-3f) << static_cast<int>(c.type);
        // The end of the last loop counts as a step too.
        EXPECT_EQ(steps, 3);
        if (c.type == LoopType::Yoyo)
        {
            EXPECT_NEAR(atSecondLoop, 8.0f, 1e-3f); // on its way back
        }
    }
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilled)
{
    int steps = 0;
    Tween pulse = FloatTo(1.0f, 0.5f)
                      .SetLoops(-1, LoopType::Yoyo)
                      .SetEase(Ease::InOutCubic)
                      .OnStepComplete([&] { ++steps; });
    RunFrames(500); // 10 s: 20 loops
    EXPECT_EQ(steps, 20);
    EXPECT_TRUE(pulse.IsActive());
    // Duration(true) includes the loops, so it is infinite for an endless tween.
    EXPECT_EQ(pulse.Duration(true), std::numeric_limits<double>::infinity());
    pulse.Kill();
    EXPECT_FALSE(pulse.IsActive());
}

TEST_F(TweenTest, RelativeAndFrom)
{
    m_Value = 2.0f;
    // Relative makes the given value an offset from the start: 2 + 3 = 5.
    FloatTo(3.0f, 1.0f).SetRelative().SetEase(Ease::Linear);
    RunFrames(50);
    EXPECT_EQ(m_Value, 5.0f);

    // From: the given value is the start, applied at once; the tween goes back to the current value.
    FloatTo(9.0f, 1.0f).From().SetEase(Ease::Linear);
    // From writes the value inside the call, without waiting for a step. The end is the 5 held
    // before it, so half way is 7.
    EXPECT_EQ(m_Value, 9.0f);
    RunFrames(25);
    EXPECT_NEAR(m_Value, 7.0f, 1e-4f);
    RunFrames(25);
    EXPECT_EQ(m_Value, 5.0f);
}

TEST_F(TweenTest, IntegersRoundHalfToEven)
{
    int value = 0;
    std::vector<int> seen;
    Tweens::To<int>([&] { return value; },
                    [&](int v)
                    {
                        value = v;
                        seen.push_back(v);
                    },
                    5, 1.0f)
        .SetEase(Ease::Linear);
    RunFrames(10); // 0.2 s: 1.0
    EXPECT_EQ(value, 1);
    // Rounding half up would give 3 here, so this is the check that pins the rounding rule.
    RunFrames(15); // 0.5 s: 2.5 rounds to 2
    EXPECT_EQ(value, 2);
    RunFrames(25);
    EXPECT_EQ(value, 5);
}

TEST_F(TweenTest, VectorsAndColoursMoveComponentWise)
{
    Vector2 point;
    // Black is opaque, so alpha runs from 1 to 0 and is 0.5 half way: the tween moves alpha along
    // with the other channels.
    Color color = Color::Black();
    Tweens::To<Vector2>([&] { return point; }, [&](Vector2 v) { point = v; }, Vector2(2.0f, -4.0f), 1.0f)
        .SetEase(Ease::Linear);
    Tweens::To<Color>([&] { return color; }, [&](Color c) { color = c; }, Color(1.0f, 0.5f, 0.0f, 0.0f), 1.0f)
        .SetEase(Ease::Linear);
    RunFrames(25);
    EXPECT_NEAR(point.x, 1.0f, 1e-4f);
    EXPECT_NEAR(point.y, -2.0f, 1e-4f);
    EXPECT_NEAR(color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(color.g, 0.25f, 1e-4f);
    EXPECT_NEAR(color.a, 0.5f, 1e-4f);
}

TEST_F(TweenTest, CustomCurveEasing)
{
    // A curve over [0, 2] that rises to 1 at its middle and holds: the tween is done half way through.
    const AnimationCurve curve = {
        {0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 0.0f, 0.0f}};
    // Progress is stretched over the curve's own time range of 0 to 2: progress 0.5 reads the
    // curve at 1, where it has reached 1.
    FloatTo(10.0f, 1.0f).SetEase(curve);
    RunFrames(25);
    EXPECT_NEAR(m_Value, 10.0f, 1e-3f);
    // Progress 0.74 reads the curve at 1.48, on the flat part.
    RunFrames(12);
    EXPECT_NEAR(m_Value, 10.0f, 1e-3f);
}

TEST_F(TweenTest, PausePlayAndRestart)
{
    Tween tween = FloatTo(10.0f, 1.0f).SetEase(Ease::Linear).SetAutoKill(false);
    RunFrames(25);
    tween.Pause();
    EXPECT_FALSE(tween.IsPlaying());
    // The paused half second does not count, so the tween still needs 25 frames after it resumes.
    RunFrames(25);
    EXPECT_NEAR(m_Value, 5.0f, 1e-4f);
    tween.TogglePause();
    RunFrames(25);
    EXPECT_EQ(m_Value, 10.0f);
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_TRUE(tween.IsActive()); // kept alive by SetAutoKill(false)

    tween.Restart();
    EXPECT_EQ(m_Value, 0.0f); // back to the start value taken the first time
    RunFrames(10);
    EXPECT_NEAR(m_Value, 2.0f, 1e-4f);
    // Jumps from 2 to the end without a frame; the tween stays alive as auto-kill is off.
    tween.Complete();
    EXPECT_EQ(m_Value, 10.0f);
    EXPECT_TRUE(tween.IsActive());
    tween.Kill();
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, CallbacksMayKillAndMakeTweens)
{
    int completions = 0;
    // Declared before the tween is made, because the callback captures the variable itself and
    // reads the handle assigned to it later.
    Tween self;
    self = FloatTo(10.0f, 1.0f)
               .SetEase(Ease::Linear)
               .OnUpdate(
                   [&]
                   {
                       if (m_Value >= 5.0f)
                           self.Kill();
                   });
    // A zero-duration tween made inside a callback of the step still ends in that step.
    float chained = 0.0f;
    // This tween writes m_Value as well, but it ends after 0.1 s at 1, well below the 5 at which
    // the other one kills itself.
    FloatTo(1.0f, 0.1f)
        .OnComplete(
            [&]
            {
                ++completions;
                Tweens::To<float>([&] { return chained; }, [&](float v) { chained = v; }, 7.0f, 0.0f);
            });
    RunFrames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(chained, 7.0f);
    RunFrames(50);
    EXPECT_FALSE(self.IsActive());
    // The value moves 0.2 per frame, so the first one at or above 5 may be one frame late. The
    // tolerance allows for that.
    EXPECT_NEAR(m_Value, 5.0f, 0.25f);
}

TEST_F(TweenTest, SettingTimingAfterTheStartIsRefused)
{
    Tween tween = FloatTo(1.0f, 1.0f);
    // One frame is enough to start the tween and so lock its timing.
    RunFrames(1);
    LogCapture capture;
    tween.SetDelay(2.0f).SetLoops(3);
    EXPECT_EQ(capture.Count(LogLevel::Error, "SetDelay"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "SetLoops"), 1);
    // The refused SetLoops(3) would have made this 3.
    EXPECT_EQ(tween.Duration(true), 1.0);
}

} // namespace engine::testing
