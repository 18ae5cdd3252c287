/*
 * Drives delayed actions on a simulated clock and checks when, how often and in what order their
 * callbacks run. A test builds a delay, sets its hooks and options, calls Begin, then steps whole
 * frames of 1/64 s with Run, so 64 frames make one second. Unless Frequency changes it, the end of
 * a delay is looked for once a second, which is why many expectations sit at frame 63 (not yet)
 * and frame 64 (done). A finished or cancelled delay takes its object with it as frames run, so
 * tests that look at one later hold a Handle instead of a reference.
 */
#include "foundation/tech/Delay.h"
#include "foundation/tech/DelayAction.h"
#include "foundation/tech/DelayManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace foundation::testing
{
namespace
{
using engine::GameObject;
using engine::Handle;
using engine::LogCapture;
using engine::LogLevel;
using engine::Time;
using TavrinPackages::Tech::Delay;
using TavrinPackages::Tech::DelayAction;
using TavrinPackages::Tech::DelayManager;
using TavrinPackages::Tech::DelayState;
using TavrinPackages::Tech::TimeScale;
namespace ExtendedAction = TavrinPackages::Tech::ExtendedAction;

// Frames and physics steps of 1/64 s, so that every clock sum is exact.
constexpr double kStep = 1.0 / 64;

class DelayTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        // Uses the same step as the frames Run makes, so the physics clock and the frame clock
        // advance by equal amounts.
        Time::SetFixedDeltaTime(kStep);
    }
    static void Run(int frames) { RunFrames(frames, kStep); }

    int m_Runs = 0;
    // The closure captures the fixture, and GoogleTest builds a new fixture for each test, so
    // m_Runs starts at 0 every time.
    std::function<void()> Count()
    {
        return [this]() { ++m_Runs; };
    }
};

TEST_F(DelayTest, RunsAtTheCheckAfterItsEnd)
{
    DelayAction& delay = ExtendedAction::Delay(Count(), 1);
    // The reference must not be used once the delay has ended and its object is gone; the handle
    // can still be tested then, and turns false.
    Handle<DelayAction> handle(&delay);
    EXPECT_EQ(delay.GetGameObject().GetName(), "Delayer : Pending");
    delay.Begin();
    EXPECT_EQ(delay.GetGameObject().GetName(), "Delayer Running : 1");
    // 32 frames are 0.5 s, so half of the 1 s delay is left; 31 more make 63 frames, or 0.984375
    // s, one frame short of the end.
    Run(32);
    EXPECT_FLOAT_EQ(handle->RemainingTime(), 0.5f);
    Run(31);
    EXPECT_EQ(m_Runs, 0);
    Run(1);
    EXPECT_EQ(m_Runs, 1);
    EXPECT_FALSE(handle); // its object went at the end of that frame
    Run(100);
    EXPECT_EQ(m_Runs, 1);
}

TEST_F(DelayTest, AShortDelayWaitsForTheFirstCheck)
{
    // The 0.15 s are over after 10 frames (0.15625 s), but with the default frequency the first
    // check comes at 1 s, which is frame 64.
    ExtendedAction::Delay(Count(), 0.15f).Begin();
    Run(63);
    EXPECT_EQ(m_Runs, 0);
    Run(1);
    EXPECT_EQ(m_Runs, 1);
}

TEST_F(DelayTest, ARaisedCheckFrequencyRunsCloserToTheEnd)
{
    std::vector<float> reported;
    DelayAction& delay = ExtendedAction::Delay(Count(), 0.15f);
    delay.OnDelayRunning = [&](float remaining) { reported.push_back(remaining); };
    // A period of 1/16 s puts a check on every fourth frame: at 0.0625, 0.125 and 0.1875 s.
    delay.Frequency(1.0f / 16).Begin();
    Run(8);
    EXPECT_EQ(m_Runs, 0);
    Run(4); // 0.1875 s: the first check past 0.15 s
    EXPECT_EQ(m_Runs, 1);
    // The reports are for 0, 0.0625 and 0.125 s elapsed; the check at 0.1875 s ends the delay and
    // reports no remaining time.
    EXPECT_EQ(reported, (std::vector<float>{0.15f, 0.15f - 0.0625f, 0.15f - 0.125f}));
}

TEST_F(DelayTest, ADelayOfZeroRunsInsideBegin)
{
    DelayAction& delay = ExtendedAction::Delay(Count(), 0);
    delay.Begin();
    // No frame has run since Begin, so the ended delay's object still exists and its state and
    // name can be read.
    EXPECT_EQ(m_Runs, 1);
    EXPECT_EQ(delay.State(), DelayState::End);
    EXPECT_EQ(delay.GetGameObject().GetName(), "Delayer Ended");
}

TEST_F(DelayTest, BeginTwiceLogsAndRunsOnce)
{
    LogCapture capture;
    DelayAction& delay = ExtendedAction::Delay(Count(), 1);
    delay.Begin();
    delay.Begin();
    EXPECT_EQ(capture.Count(LogLevel::Error, "Delayer can't start (it's either ended or already running)"),
              1);
    // 200 frames are 3.125 s, long enough for a second run to show up if the refused Begin had
    // restarted or queued anything.
    Run(200);
    EXPECT_EQ(m_Runs, 1);
}

TEST_F(DelayTest, PauseKeepsTheTimeCountedAndResumeCountsOnFromNow)
{
    Handle<Delay> delay(&ExtendedAction::Delay(Count(), 1).Begin());
    Run(24); // 0.375 s
    delay->Pause();
    EXPECT_EQ(delay->State(), DelayState::Paused);
    EXPECT_EQ(delay->GetGameObject().GetName(), "Delayer Paused At : 0.625");
    // The delay lasts 1 s in total, so five paused seconds would have ended it long ago if paused
    // time counted.
    Run(320); // 5 s
    EXPECT_FLOAT_EQ(delay->RemainingTime(), 0.625f);
    delay->Resume();
    // The remaining 0.625 s would be over after 40 frames, but the check period starts afresh at
    // Resume, so the action waits for frame 64 after it.
    Run(63);
    EXPECT_EQ(m_Runs, 0);
    Run(1); // the first check after the resume, 1 s later
    EXPECT_EQ(m_Runs, 1);
}

TEST_F(DelayTest, AfterAPauseAFrequentCheckRunsAsTheRemainderEnds)
{
    Handle<DelayAction> delay(&ExtendedAction::Delay(Count(), 1));
    delay->Frequency(1.0f / 16).Begin();
    Run(24);
    delay->Pause();
    Run(320);
    delay->Resume();
    // With a check every 4 frames, the remaining 0.625 s end exactly on the tenth check, 40 frames
    // after Resume, so frame 39 is still too early.
    Run(39);
    EXPECT_EQ(m_Runs, 0);
    Run(1); // 0.625 s after the resume
    EXPECT_EQ(m_Runs, 1);
}

TEST_F(DelayTest, AScaledDelayFollowsTheTimeScale)
{
    Time::SetTimeScale(0.5);
    Handle<DelayAction> delay(&ExtendedAction::Delay(Count(), 1));
    delay->Timescale(TimeScale::Scaled).Begin();
    // At half speed a frame adds 1/128 s of scaled time, so the 1 s delay needs 128 frames instead
    // of 64.
    Run(127);
    EXPECT_EQ(m_Runs, 0);
    Run(1);
    EXPECT_EQ(m_Runs, 1);
}

TEST_F(DelayTest, TimescaleCannotChangeWhileRunning)
{
    LogCapture capture;
    DelayAction& delay = ExtendedAction::Delay(Count(), 1);
    delay.Begin().Timescale(TimeScale::Scaled);
    EXPECT_EQ(capture.Count(LogLevel::Error, "Can't modify Delay's timescale while timer is running."), 1);
    Time::SetTimeScale(0.5); // the unscaled delay does not care
    // Had the refused change taken effect, the half time scale would put the end at frame 128;
    // running at frame 64 shows that the delay stayed unscaled.
    Run(63);
    EXPECT_EQ(m_Runs, 0);
    Run(1);
    EXPECT_EQ(m_Runs, 1);
}

TEST_F(DelayTest, SkipIfRunsTheCompletionAtOnce)
{
    bool skip = false;
    std::vector<std::string> calls;
    DelayAction& delay = ExtendedAction::Delay([&] { calls.emplace_back("action"); }, 10);
    delay.OnDelaySkipped = [&] { calls.emplace_back("skipped"); };
    delay.OnDelayCompleted = [&] { calls.emplace_back("completed"); };
    delay.OnActionStart = [&] { calls.emplace_back("start"); };
    delay.OnActionCompleted = [&] { calls.emplace_back("done"); };
    delay.SkipIf([&] { return skip; }).Begin();
    Run(3);
    EXPECT_TRUE(calls.empty());
    skip = true;
    // The condition is looked at per frame, not at the once-a-second check: the skip takes effect
    // on the fourth frame of a 10 s delay.
    Run(1);
    // A skip still counts as completion, so the skip hook comes first, then the completion hook,
    // and the action runs between its own start and completed hooks.
    EXPECT_EQ(calls, (std::vector<std::string>{"skipped", "completed", "start", "action", "done"}));
}

TEST_F(DelayTest, CancelIfDestroysWithoutTheCompletion)
{
    bool cancel = false;
    int cancelled = 0;
    Handle<DelayAction> delay(&ExtendedAction::Delay(Count(), 10));
    delay->OnDelayCancelled = [&] { ++cancelled; };
    delay->CancelIf([&] { return cancel; }).Begin();
    Run(2);
    cancel = true;
    Run(1);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(delay);
    // 700 frames are 10.9375 s, past the original 10 s end, so a cancelled action that was merely
    // postponed would be caught here.
    Run(700);
    EXPECT_EQ(m_Runs, 0);
}

TEST_F(DelayTest, AnEndedDelayIgnoresSkipCancelPauseAndResume)
{
    LogCapture capture;
    int cancelled = 0;
    DelayAction& delay = ExtendedAction::Delay(Count(), 0);
    delay.OnDelayCancelled = [&] { ++cancelled; };
    delay.Begin();
    delay.Skip();
    delay.Cancel();
    delay.Pause();
    delay.Resume();
    EXPECT_EQ(delay.State(), DelayState::End);
    EXPECT_EQ(m_Runs, 1);
    EXPECT_EQ(cancelled, 0);
    // Even Resume is silent after the end, while on a delay that has not begun it logs an error,
    // as PauseOutsideRunningDoesNothing shows.
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(DelayTest, PauseOutsideRunningDoesNothing)
{
    DelayAction& delay = ExtendedAction::Delay(Count(), 1);
    delay.Pause();
    EXPECT_EQ(delay.State(), DelayState::WaitToStart);
    LogCapture capture;
    delay.Resume();
    EXPECT_EQ(capture.Count(LogLevel::Error, "Delayer can't resume, it's not paused)"), 1);
    // The refused Pause and Resume leave the delay startable, and it keeps its full 1 s.
    delay.Begin();
    Run(64);
    EXPECT_EQ(m_Runs, 1);
}

TEST_F(DelayTest, TheActionOfADeadOwnerDoesNotRun)
{
    GameObject& owner = GameObject::Create("Owner");
    ExtendedAction::Delay(Count(), 1, &owner).Begin();
    // The owner dies after Begin but before the end, so the check at frame 64 finds it gone and
    // drops the action.
    engine::Runtime::Destroy(&owner);
    Run(64);
    EXPECT_EQ(m_Runs, 0);
}

TEST_F(DelayTest, ABareDelayerCompletesAndGoes)
{
    int completed = 0;
    Handle<Delay> delay(&DelayManager::CreateDelayer(0.5f));
    delay->OnDelayCompleted = [&] { ++completed; };
    delay->Begin();
    // The 0.5 s delay also waits for the default check at 1 s, so 64 frames are needed, not 32.
    Run(64);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(delay);
}

TEST_F(DelayTest, ADataEventCanBeTheAction)
{
    engine::DataEvent event;
    event.AddListener(Count());
    // With a delay of zero the event is raised inside Begin, while the local event is still in
    // scope.
    ExtendedAction::Delay(event, 0).Begin();
    EXPECT_EQ(m_Runs, 1);
}

} // namespace
} // namespace foundation::testing
