/*
 * Checks a timer that raises events for ticks, loops, stops, pauses and resumes while a
 * TimeManager updates it once per physics step. Starting a timer queues it with the manager, which
 * applies queued additions and removals when it steps. The fixture runs one physics step per frame
 * and numbers the steps, so EventLog can compare the exact step of each event. Later tests cover
 * restarting, destroying timers inside their own events, and running without a manager.
 */
#include "foundation/tech/Timer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "foundation/tech/TimeManager.h"
#include "tests/foundation/tech/TechFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace foundation::testing
{
namespace
{
using engine::GameObject;
using engine::Time;
using TavrinPackages::Tech::Times::TimeManager;
using TavrinPackages::Tech::Times::Timer;

// Records the physics step at which each event of a timer was raised.
struct EventLog
{
    std::vector<int> ticks;
    std::vector<int> loops;
    std::vector<int> stops;
    // Raised before each frame runs, so events in the first step are recorded as 1.
    int step = 0;

    void Attach(Timer& timer)
    {
        // The listeners keep a pointer to this log, so it must stay in place and outlive the
        // timer's events.
        timer.Ticked.Subscribe([this](Timer&) { ticks.push_back(step); });
        timer.Looped.Subscribe([this](Timer&) { loops.push_back(step); });
        timer.Stopped.Subscribe([this](Timer&) { stops.push_back(step); });
    }
};

class TimerTest : public TechFixture
{
protected:
    void SetUp() override
    {
        TechFixture::SetUp();
        m_Manager = GameObject::Create("TimeManager").AddComponent<TimeManager>();
    }
    // One frame per physics step.
    void Step(int steps, double step)
    {
        // The physics step is set to the frame time, so that each frame holds one physics step.
        Time::SetFixedDeltaTime(step);
        for (int i = 0; i < steps; ++i)
        {
            ++m_Log.step;
            RunFrames(1, step);
        }
    }
    size_t Listed(const Timer& timer) const
    {
        // Compares addresses and returns a count rather than a yes or no, so a duplicate entry
        // shows up as 2.
        return static_cast<size_t>(
            std::count(m_Manager->Timers().begin(), m_Manager->Timers().end(), &timer));
    }

    TimeManager* m_Manager = nullptr;
    EventLog m_Log;
};

TEST_F(TimerTest, TicksWhenPastOverTickRatePassesTheNextWholeNumber)
{
    Timer timer(1, 0, 0.25f, false, 0);
    m_Log.Attach(timer);
    timer.Start();
    Step(70, 1.0 / 64);
    // A step of 1/64 is exact in binary. After 16 steps the time is exactly 0.25, which does not
    // yet pass the first tick, so that comes at step 17. The fourth would need step 65, but the
    // duration is reached at 64.
    EXPECT_EQ(m_Log.ticks, (std::vector<int>{17, 33, 49}));
    EXPECT_EQ(m_Log.stops, std::vector<int>{64});
    EXPECT_EQ(Listed(timer), 0u);
}

TEST_F(TimerTest, TheDecimalStepTicksAsTheExactSumsWouldSay)
{
    // With exact decimal sums a 0.02 s step would tick at 13, 26, 38 and stop at 50. Float sums of 0.02 are
    // not exact: after 25 updates the sum is a hair above 0.5 (tick at 25, not 26), after 50 a hair below 1,
    // so the stop comes at 51, where the sum has passed 1 and a fourth tick comes first.
    Timer timer(1, 0, 0.25f, false, 0);
    m_Log.Attach(timer);
    timer.Start();
    Step(60, 0.02);
    EXPECT_EQ(m_Log.ticks, (std::vector<int>{13, 25, 38, 51}));
    EXPECT_EQ(m_Log.stops, std::vector<int>{51});
}

TEST_F(TimerTest, ATickRateOfZeroTicksAtEveryUpdate)
{
    Timer timer(0.125f, false);
    m_Log.Attach(timer);
    timer.Start();
    Step(10, 1.0 / 64);
    // Eight steps of 1/64 make the duration of 0.125. The last of them raises a tick as well as
    // the stop.
    EXPECT_EQ(m_Log.ticks, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(m_Log.stops, std::vector<int>{8});
}

TEST_F(TimerTest, ALoopingTimerLoopsOncePerDurationAndKeepsCounting)
{
    Timer timer(0.25f, true);
    m_Log.Attach(timer);
    timer.Start();
    Step(64, 1.0 / 64);
    EXPECT_EQ(m_Log.loops, (std::vector<int>{16, 32, 48, 64}));
    EXPECT_EQ(timer.LoopCount(), 4);
    // Looping does not set the elapsed time back: 64 steps leave it at 1.0, four durations of
    // 0.25.
    EXPECT_FLOAT_EQ(timer.Past(), 1.0f);
    EXPECT_TRUE(m_Log.stops.empty());
}

TEST_F(TimerTest, StartWithoutAPositiveDurationStops)
{
    Timer timer;
    m_Log.Attach(timer);
    // With no duration to run, the timer raises Stopped at once and does not start, so callers
    // waiting for the event are still told.
    timer.Start(0);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(m_Log.stops.size(), 1u);
    timer.Start(0.5f);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_FLOAT_EQ(timer.Duration(), 0.5f);
}

TEST_F(TimerTest, ARestartedTimerIsListedOnce)
{
    Timer timer(1, false);
    timer.Start();
    // Lets the manager apply the queued addition, so the next Start meets a timer that is already
    // listed.
    Step(1, 1.0 / 64);
    timer.Start(); // while running: removal and addition queued together
    timer.Start();
    Step(1, 1.0 / 64);
    EXPECT_EQ(Listed(timer), 1u);

    Timer other(1, false);
    other.Start();
    other.Stop();
    other.Start(); // never listed yet: start, stop, start
    Step(1, 1.0 / 64);
    EXPECT_EQ(Listed(other), 1u);
    // A direct addition of a listed timer must also be ignored, since a second entry would advance
    // it twice per step.
    m_Manager->AddTimer(other); // already listed
    Step(1, 1.0 / 64);
    EXPECT_EQ(Listed(other), 1u);
}

TEST_F(TimerTest, ADestroyedTimerLeavesTheManager)
{
    auto timer = std::make_unique<Timer>(1.0f, false);
    timer->Start();
    Step(2, 1.0 / 64);
    ASSERT_EQ(Listed(*timer), 1u);
    timer.reset();
    // No step has run since the reset. The destructor must take the timer off the list at once,
    // because a queued removal would leave a dangling pointer behind.
    EXPECT_TRUE(m_Manager->Timers().empty());
    // Runs the manager again to show that it no longer touches the destroyed timer.
    Step(2, 1.0 / 64);
}

TEST_F(TimerTest, AListenerMayDestroyItsTimerAndAnother)
{
    auto first = std::make_unique<Timer>(1.0f, false);
    auto second = std::make_unique<Timer>(1.0f, false);
    int secondTicks = 0;
    second->Ticked.Subscribe([&](Timer&) { ++secondTicks; });
    first->Ticked.Subscribe(
        [&](Timer&)
        {
            // The other timer goes first. Resetting first destroys the event that owns this
            // lambda, so nothing captured may be used after that.
            second.reset();
            first.reset();
        });
    first->Start();
    second->Start();
    Step(3, 1.0 / 64);
    EXPECT_FALSE(first);
    // Both timers were due in the same step, and first was started earlier. The manager must skip
    // second once it has been destroyed in the middle of the pass.
    EXPECT_EQ(secondTicks, 0);
    EXPECT_TRUE(m_Manager->Timers().empty());
}

TEST_F(TimerTest, RunningFlagRaisesPausedAndResumedOnChangeOnly)
{
    Timer timer(1, false);
    int paused = 0;
    int resumed = 0;
    timer.Paused.Subscribe([&](Timer&) { ++paused; });
    timer.Resumed.Subscribe([&](Timer&) { ++resumed; });
    timer.Start();
    // The timer already runs, so no event is raised; the Start before it does not count as a
    // resume either.
    timer.SetIsRunning(true);
    timer.SetIsRunning(false);
    timer.SetIsRunning(false);
    Step(5, 1.0 / 64);
    // Five steps passed while the timer was paused, and none of them added time.
    EXPECT_FLOAT_EQ(timer.Past(), 0);
    timer.SetIsRunning(true);
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(resumed, 1);
}

TEST_F(TimerTest, WithoutAManagerOnlyItsOwnerMovesIt)
{
    engine::Runtime::Destroy(&m_Manager->GetGameObject());
    // The manager's destruction completes in this frame, so the timer below is created and started
    // without one.
    RunFrames(1);
    Timer timer(1, 0, 0.5f, false, 7);
    timer.Start();
    Step(10, 1.0 / 64);
    EXPECT_FLOAT_EQ(timer.Past(), 0);
    // Driven by hand, 0.75 of a duration of 1 passes the tick rate of 0.5 once, which gives one
    // tick and leaves 0.25.
    timer.Update(0.75f);
    EXPECT_FLOAT_EQ(timer.PastNormalized(), 0.75f);
    EXPECT_FLOAT_EQ(timer.LeftNormalized(), 0.25f);
    EXPECT_FLOAT_EQ(timer.Left(), 0.25f);
    EXPECT_EQ(timer.TickCount(), 1);
    EXPECT_EQ(timer.Context(), 7);
}

TEST_F(TimerTest, DisposeDropsTheListeners)
{
    Timer timer(0.5f, false);
    m_Log.Attach(timer);
    timer.Start();
    timer.Dispose();
    EXPECT_FALSE(timer.IsRunning());
    timer.Start();
    // 40 steps are 0.625 s, longer than the duration of 0.5, so an attached listener would have
    // seen ticks and a stop by now.
    Step(40, 1.0 / 64);
    EXPECT_TRUE(m_Log.ticks.empty());
    EXPECT_TRUE(m_Log.stops.empty());
}

} // namespace
} // namespace foundation::testing
