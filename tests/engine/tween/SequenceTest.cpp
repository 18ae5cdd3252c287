/*
 * Plays sequences through the frame loop in quarter-second frames and compares the animated
 * floats, callback counts and durations with values worked out by hand. Sequences are built first
 * and stepped afterwards, because building moves nothing and a sequence that has started refuses
 * new parts. The animated values live in the fixture or in locals that the tweens reach by
 * reference, and the callbacks count or record what happened.
 */
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/engine/tween/TweenFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::testing
{

// Linear easing lets the expected value be read straight off the time. A quarter of a second is an
// exact binary fraction, so frame times add up without rounding and land exactly on boundaries
// such as 0.75 s.
class SequenceTest : public TweenFixture
{
protected:
    // The getter and setter hold a reference to the float, so it must outlive any frame in which
    // the tween still runs.
    Tween LinearTo(float& value, float end, float duration)
    {
        return Tweens::To<float>([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
    // Frames of a quarter second.
    static void Quarters(int count) { RunFrames(count, 0.25); }

    float m_A = 0.0f;
    // Starts away from 0, so a tween that has not begun yet can be told from one that started at
    // 0.
    float m_B = -1.0f;
};

TEST_F(SequenceTest, InsertAtHalfASecondAndACallbackFrameByFrame)
{
    int calls = 0;
    bool completed = false;
    Sequence sequence = Tweens::NewSequence();
    sequence.Append(LinearTo(m_A, 1.0f, 1.0f))
        .Insert(0.5f, LinearTo(m_B, 2.0f, 1.0f))
        .InsertCallback(0.75f, [&] { ++calls; })
        .OnComplete([&] { completed = true; });
    // The duration is the latest end, not the sum: A ends at 1 s and B at 0.5 + 1 = 1.5 s. The
    // callback at 0.75 s adds nothing.
    EXPECT_DOUBLE_EQ(sequence.Duration(), 1.5);

    struct Frame
    {
        float a, b;
        int calls;
    };
    // B starts at 0.5 s from the value it has then (-1).
    const Frame frames[] = {
        {0.25f, -1.0f, 0}, {0.5f, -1.0f, 0}, {0.75f, -0.25f, 1},
        {1.0f, 0.5f, 1},   {1.0f, 1.25f, 1}, {1.0f, 2.0f, 1},
    };
    // B covers 3 units in 1 s: at 0.75 s it is -1 + 3 × 0.25 = -0.25, at 1.25 s it is -1 + 3 ×
    // 0.75 = 1.25. A stays at 1 once its own tween is over. A callback placed exactly on a frame's
    // time runs in that frame, hence the 1 in the third row.
    for (const Frame& f : frames)
    {
        Quarters(1);
        EXPECT_NEAR(m_A, f.a, 1e-5f) << "frame " << Time::FrameCount();
        EXPECT_NEAR(m_B, f.b, 1e-5f) << "frame " << Time::FrameCount();
        EXPECT_EQ(calls, f.calls) << "frame " << Time::FrameCount();
    }
    EXPECT_TRUE(completed);
    EXPECT_FALSE(sequence.IsActive());
    // Another second of frames shows that a finished sequence does not run its callback again.
    Quarters(4);
    EXPECT_EQ(calls, 1);
}

TEST_F(SequenceTest, AppendJoinIntervalsAndPrependPlaceTheirTweens)
{
    float c = 0.0f;
    float d = 0.0f;
    std::vector<std::pair<std::string, int64_t>> starts;
    // The name is copied into the returned callback because the parameter is gone when the tween
    // starts; the list is shared by reference.
    auto noteStart = [&](const char* name)
    { return [&starts, name] { starts.emplace_back(name, Time::FrameCount()); }; };

    Sequence sequence = Tweens::NewSequence();
    // Join starts C together with B, the tween appended last. Prepend is called last but shifts
    // what is already placed by its 0.25 s: A moves from 0 to 0.25 s, B and C from 1.5 to 1.75 s.
    sequence.Append(LinearTo(m_A, 1.0f, 1.0f).OnStart(noteStart("A")))
        .AppendInterval(0.5f)
        .Append(LinearTo(m_B, 1.0f, 1.0f).OnStart(noteStart("B")))
        .Join(LinearTo(c, 1.0f, 0.5f).OnStart(noteStart("C")))
        .Prepend(LinearTo(d, 1.0f, 0.25f).OnStart(noteStart("D")));
    EXPECT_DOUBLE_EQ(sequence.Duration(), 2.75); // D 0.25, A 1, interval 0.5, B (with C) 1

    Quarters(11);
    // D at 0, A at 0.25 (both reached by the first frame), B and C at 1.75 (frame 7).
    const std::vector<std::pair<std::string, int64_t>> expected = {{"D", 1}, {"A", 1}, {"B", 7}, {"C", 7}};
    // The order of the entries counts too: D comes before A although both start in frame 1.
    EXPECT_EQ(starts, expected);
    EXPECT_EQ(m_A, 1.0f);
    EXPECT_EQ(m_B, 1.0f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(d, 1.0f);
}

TEST_F(SequenceTest, LaterTweensOfOneValueStartWhereEarlierOnesEnded)
{
    // Inserted out of order: the sequence plays them in time order.
    Sequence sequence = Tweens::NewSequence();
    // The first second goes from 0 to 5 and the next from 5 to 10, so 1.5 s gives 7.5. If both had
    // read their start value while being built, the second would run from 0 and give 5 there.
    sequence.Insert(1.0f, LinearTo(m_A, 10.0f, 1.0f)).Insert(0.0f, LinearTo(m_A, 5.0f, 1.0f));
    Quarters(2);
    EXPECT_NEAR(m_A, 2.5f, 1e-5f);
    Quarters(4);
    EXPECT_NEAR(m_A, 7.5f, 1e-5f);
}

TEST_F(SequenceTest, EasingOverTheWholeSequence)
{
    // The ease bends the sequence's own clock, while the tweens inside stay linear. The sequence
    // plays although its handle is not kept.
    Tweens::NewSequence()
        .Append(LinearTo(m_A, 1.0f, 1.0f))
        .Append(LinearTo(m_B, 1.0f, 1.0f))
        .SetEase(Ease::OutQuad);
    // At 0.5 s of 2 the sequence's time is OutQuad(0.25) × 2 = 0.875 s.
    Quarters(2);
    EXPECT_NEAR(m_A, 0.875f, 1e-5f);
    // B begins at 1 s of sequence time, which 0.875 s has not reached.
    EXPECT_EQ(m_B, -1.0f);
}

TEST_F(SequenceTest, EndlessRestartingLoopsReplayTheMoves)
{
    // The boss's weave: out to 5, back to 0, forever.
    int loops = 0;
    Sequence weave = Tweens::NewSequence();
    weave.Append(LinearTo(m_A, 5.0f, 1.0f))
        .Append(LinearTo(m_A, 0.0f, 1.0f))
        .SetLoops(-1)
        .OnStepComplete([&] { ++loops; });
    Quarters(10); // 2.5 s: half way out in the second loop
    EXPECT_NEAR(m_A, 2.5f, 1e-5f);
    EXPECT_EQ(loops, 1);
    // 80 frames are 20 s, ten whole loops of 2 s, so the value is the same as before and the count
    // goes from 1 to 11.
    Quarters(80); // 22.5 s
    EXPECT_NEAR(m_A, 2.5f, 1e-5f);
    EXPECT_EQ(loops, 11);
    EXPECT_TRUE(weave.IsActive());
}

TEST_F(SequenceTest, YoyoPlaysBackAndCallbacksFireOnEachForwardPass)
{
    int calls = 0;
    // The three passes run forward, back and forward. The callback at 0.5 s is skipped on the way
    // back, which leaves 2 calls.
    Tweens::NewSequence()
        .Append(LinearTo(m_A, 10.0f, 1.0f))
        .InsertCallback(0.5f, [&] { ++calls; })
        .SetLoops(3, LoopType::Yoyo);
    Quarters(6); // 1.5 s: half way back
    EXPECT_NEAR(m_A, 5.0f, 1e-5f);
    Quarters(2);
    EXPECT_NEAR(m_A, 0.0f, 1e-5f);
    Quarters(4);
    EXPECT_NEAR(m_A, 10.0f, 1e-5f);
    EXPECT_EQ(calls, 2);
}

TEST_F(SequenceTest, KilledSequenceStaysWhereItIsUnlessAskedToComplete)
{
    for (bool complete : {false, true})
    {
        // Clears the tweens of the previous pass, so both cases start from the same state.
        Tweens::ResetForTests();
        m_A = 0.0f;
        std::vector<std::string> calls;
        Sequence sequence = Tweens::NewSequence();
        Tween child = LinearTo(m_A, 10.0f, 1.0f);
        sequence.Append(child)
            .AppendCallback([&] { calls.emplace_back("callback"); })
            .OnComplete([&] { calls.emplace_back("complete"); })
            .OnKill([&] { calls.emplace_back("kill"); });
        Quarters(2);
        sequence.Kill(complete);
        if (complete)
        {
            // Kill(true) jumps to the end inside the call: the value, the callback still ahead at
            // 1 s, then complete, then kill, with no frame in between.
            EXPECT_EQ(m_A, 10.0f);
            EXPECT_EQ(calls, (std::vector<std::string>{"callback", "complete", "kill"}));
        }
        else
        {
            EXPECT_NEAR(m_A, 5.0f, 1e-5f);
            EXPECT_EQ(calls, (std::vector<std::string>{"kill"}));
        }
        EXPECT_FALSE(child.IsActive()); // dies with its sequence
        Quarters(4);
        EXPECT_EQ(calls.size(), complete ? 3u : 1u);
    }
}

TEST_F(SequenceTest, RestartReplaysFromTheStartValuesAndCallsAgain)
{
    int calls = 0;
    Sequence sequence = Tweens::NewSequence();
    sequence.Append(LinearTo(m_A, 4.0f, 1.0f))
        .Append(LinearTo(m_A, 8.0f, 1.0f))
        .InsertCallback(1.0f, [&] { ++calls; })
        .SetAutoKill(false);
    Quarters(8);
    EXPECT_EQ(m_A, 8.0f);
    EXPECT_TRUE(sequence.IsComplete());
    EXPECT_EQ(calls, 1);

    // Restart rewinds within the call, so the value is checked before a frame runs.
    sequence.Restart();
    EXPECT_EQ(m_A, 0.0f); // the first tween's start value
    // 1.5 s is half way through the second tween, from 4 to 8. The callback at 1 s has been passed
    // again.
    Quarters(6);
    EXPECT_NEAR(m_A, 6.0f, 1e-5f);
    EXPECT_EQ(calls, 2);

    sequence.Pause();
    Quarters(4);
    EXPECT_NEAR(m_A, 6.0f, 1e-5f);
    // Complete also works on a paused sequence and jumps from 6 to 8 without a frame.
    sequence.Complete();
    EXPECT_EQ(m_A, 8.0f);
    EXPECT_TRUE(sequence.IsActive()); // no auto-kill
}

TEST_F(SequenceTest, BuiltAndKilledInOneCallChangesNothing)
{
    int calls = 0;
    Sequence hide = Tweens::NewSequence();
    // The zero-duration tween and the callback at 0 are due at once, yet they wait for the next
    // step, so a kill before it leaves no trace.
    hide.Append(LinearTo(m_A, 5.0f, 0.0f))
        .InsertCallback(0.0f, [&] { ++calls; })
        .Join(LinearTo(m_B, 3.0f, 1.0f));
    hide.Kill();
    Quarters(2);
    EXPECT_EQ(m_A, 0.0f);
    EXPECT_EQ(m_B, -1.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(SequenceTest, EmptySequenceCompletesAtTheNextStep)
{
    int completions = 0;
    Sequence empty = Tweens::NewSequence().OnComplete([&] { ++completions; });
    EXPECT_EQ(completions, 0);
    Quarters(1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(empty.IsActive());
}

TEST_F(SequenceTest, NestedSequencesPlayInsideTheirParent)
{
    Sequence inner = Tweens::NewSequence();
    inner.Append(LinearTo(m_B, 1.0f, 1.0f)).SetDelay(0.5f);
    Sequence outer = Tweens::NewSequence();
    outer.Append(LinearTo(m_A, 1.0f, 1.0f)).Append(inner);
    // The inner delay takes up time in the parent: 1 + 0.5 + 1 = 2.5 s.
    EXPECT_DOUBLE_EQ(outer.Duration(), 2.5);
    Quarters(7); // 1.75 s: the inner sequence began at 1.5 s (its delay)
    // B has run for 0.25 s: -1 + 2 × 0.25 = -0.5.
    EXPECT_NEAR(m_B, -0.5f, 1e-5f);
    Quarters(3);
    EXPECT_EQ(m_B, 1.0f);
    EXPECT_FALSE(outer.IsActive());
}

TEST_F(SequenceTest, MisuseIsLoggedAndIgnored)
{
    LogCapture capture;
    Tween running = LinearTo(m_A, 1.0f, 1.0f);
    Quarters(1);
    Sequence sequence = Tweens::NewSequence();
    // A tween that has already begun is refused, so the sequence stays empty.
    sequence.Append(running);
    EXPECT_EQ(capture.Count(LogLevel::Error, "Sequence.Append"), 1);
    EXPECT_EQ(sequence.Duration(), 0.0);

    Tween endless = LinearTo(m_B, 1.0f, 1.0f).SetLoops(-1);
    // An endless tween is reported but still placed, and takes up the 1 s of a single loop.
    sequence.Append(endless);
    EXPECT_EQ(capture.Count(LogLevel::Error, "endless"), 1);
    EXPECT_DOUBLE_EQ(sequence.Duration(), 1.0);

    // A tween inside a sequence cannot be killed or paused through its own handle: both calls log
    // an error and change nothing.
    endless.Kill();
    endless.Pause();
    EXPECT_EQ(capture.Count(LogLevel::Error, "driven by its sequence"), 2);
    EXPECT_TRUE(endless.IsActive());
    EXPECT_TRUE(endless.IsInSequence());

    sequence.Append(endless); // already placed
    EXPECT_DOUBLE_EQ(sequence.Duration(), 1.0);

    Quarters(1);
    // After the first step of the sequence neither a tween nor an interval can be added, so the
    // duration stays at 1 s.
    sequence.Append(LinearTo(m_B, 1.0f, 1.0f)).AppendInterval(1.0f);
    EXPECT_EQ(capture.Count(LogLevel::Error, "the sequence has started"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "AppendInterval"), 1);
    EXPECT_DOUBLE_EQ(sequence.Duration(), 1.0);
}

} // namespace engine::testing
