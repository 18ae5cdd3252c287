/*
 * Checks when routines start, resume and end, and that stopping one destroys its coroutine frame.
 * A test starts routines on a RoutineHost component, advances the runtime with RunFrames and
 * compares the recorded steps, written as name@frame, with a literal list. Frame numbers start at
 * zero, so expected values can be counted by hand. Two more records show lifetime: m_Live counts
 * coroutine locals still alive, and m_Freed lists the order in which locals were destroyed.
 * TakeSteps empties the record as it reads it, so many tests call it first to discard steps they
 * are not examining.
 */
#include "engine/core/Routine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine
{
namespace
{

// Owns the routines of a test. Runs a callback from its Update, so that a routine can be started mid-frame.
class RoutineHost : public Component
{
    ENGINE_TYPE(RoutineHost, Component)
public:
    std::function<void()> onUpdate;

protected:
    void Update() override
    {
        // The callback is moved out before it is called, so it runs once, and a callback that
        // assigns onUpdate again takes effect in the following Update instead of being wiped.
        if (onUpdate)
            std::exchange(onUpdate, nullptr)();
    }
};
ENGINE_REGISTER_TYPE(RoutineHost, "tests.routine.RoutineHost") {}

// Counts its live instances in `live`: a routine's local of this type shows when its frame is destroyed.
class LiveCounter
{
public:
    explicit LiveCounter(int& live) : m_Live(live) { ++m_Live; }
    ~LiveCounter() { --m_Live; }
    // A copied counter would decrement twice for a single increment, so copying is ruled out.
    LiveCounter(const LiveCounter&) = delete;
    LiveCounter& operator=(const LiveCounter&) = delete;

private:
    // Refers to the fixture's counter, which has to outlive the coroutine frame holding this
    // object.
    int& m_Live;
};

using Steps = std::vector<std::string>;

class RoutineTest : public testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the object and component below are created
        // within it.
        RuntimeFixture::SetUp();
        m_Object = &GameObject::Create("Host");
        m_Host = m_Object->AddComponent<RoutineHost>();
    }

    // Records `step` with the frame it happened in ("name@frame").
    void Mark(const std::string& step) { m_Steps.push_back(step + "@" + std::to_string(Time::FrameCount())); }
    // Leaves the record empty, so the next comparison sees only steps made after this call.
    Steps TakeSteps() { return std::exchange(m_Steps, {}); }

    // Marks every frame it is resumed in, for ever, holding a counted local.
    Routine Forever(std::string name)
    {
        // The loop below has no exit, so this local dies only when the coroutine frame is
        // destroyed. A drop in m_Live therefore proves that a stopped routine was really freed,
        // not merely left unresumed.
        LiveCounter local(m_Live);
        for (;;)
        {
            Mark(name);
            co_await NextFrame();
        }
    }
    // Three steps separated by two waits: started in frame 0 it marks frames 0, 1 and 2, and it
    // ends by itself.
    Routine TwoFrames()
    {
        Mark("start");
        co_await NextFrame();
        Mark("second");
        co_await NextFrame();
        Mark("end");
    }
    // Both parameters are taken by value, so they live in the coroutine frame. A reference to the
    // caller's temporary string would dangle by the time Mark runs after the wait.
    Routine AfterWait(std::string name, detail::WaitAwaiter wait)
    {
        co_await wait;
        Mark(name);
    }

    // Plain pointers, which do not notice destruction: the tests that destroy the object or the
    // component leave the matching pointer alone afterwards.
    GameObject* m_Object = nullptr;
    RoutineHost* m_Host = nullptr;
    Steps m_Steps;
    int m_Live = 0;
};

TEST_F(RoutineTest, RunsSynchronouslyUntilItsFirstWaitThenOneStepPerFrame)
{
    RoutineHandle handle = m_Host->StartRoutine(TwoFrames());
    EXPECT_EQ(TakeSteps(), (Steps{"start@0"}));
    EXPECT_TRUE(RoutineScheduler::IsRunning(handle));
    RunFrames(1);
    EXPECT_EQ(TakeSteps(), (Steps{"second@1"}));
    RunFrames(1);
    EXPECT_EQ(TakeSteps(), (Steps{"end@2"}));
    // The routine is gone in the same frame as its last step; no extra frame is needed to notice
    // the end.
    EXPECT_FALSE(RoutineScheduler::IsRunning(handle));
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

// The first step runs inside Update of frame 3. Resuming it later in that same frame would add
// second@3, so the routine pass has to leave out routines started during the frame.
TEST_F(RoutineTest, RoutineStartedDuringUpdateResumesInTheNextFrameNotInThisFramesPass)
{
    RunFrames(2);
    m_Host->onUpdate = [this] { m_Host->StartRoutine(TwoFrames()); };
    RunFrames(1);
    EXPECT_EQ(TakeSteps(), (Steps{"start@3"}));
    RunFrames(1);
    EXPECT_EQ(TakeSteps(), (Steps{"second@4"}));
}

TEST_F(RoutineTest, RoutinesResumeInTheOrderTheyWereStarted)
{
    m_Host->StartRoutine(Forever("a"));
    m_Host->StartRoutine(Forever("b"));
    m_Host->StartRoutine(Forever("c"));
    // Drops the three steps made at frame 0 by the starts themselves, leaving only the order of
    // resumption to compare.
    TakeSteps();
    RunFrames(1);
    EXPECT_EQ(TakeSteps(), (Steps{"a@1", "b@1", "c@1"}));
}

// A wait ends in the first later frame whose game time has reached start plus duration. For 0.3 s
// that is 0.8: frame 3 stands at 0.75, too early, and frame 4 at 1.0. A wait of 0 is already over
// when it starts but still resumes in frame 3.
TEST_F(RoutineTest, WaitForSecondsCountsGameTimeAndLastsAtLeastOneFrame)
{
    struct Case
    {
        double seconds;
        int resumeFrame; // frames of 0.25 s; started in frame 2 at game time 0.5
    };
    // Frames of 0.25 s are exact in binary, so the waits of 0.25, 0.5 and 1.0 land precisely on a
    // frame time and show that reaching the due time is enough.
    const Case cases[] = {{0.0, 3}, {0.1, 3}, {0.25, 3}, {0.3, 4}, {0.5, 4}, {1.0, 6}};
    RunFrames(2, 0.25);
    for (const Case& c : cases)
        m_Host->StartRoutine(AfterWait(std::to_string(c.seconds), WaitForSeconds(c.seconds)));
    // Runs frames 3 to 7, one beyond the latest expected resume in frame 6.
    RunFrames(5, 0.25);
    // Splits each step at the @ into name and frame. Waits of different length that end in the
    // same frame can thus be checked without depending on their order.
    std::map<std::string, std::string> resumed;
    for (const std::string& step : TakeSteps())
        resumed[step.substr(0, step.find('@'))] = step.substr(step.find('@') + 1);
    // Looking up a wait that did not resume yields an empty string, which fails the comparison for
    // that case and lets the others go on.
    for (const Case& c : cases)
        EXPECT_EQ(resumed[std::to_string(c.seconds)], std::to_string(c.resumeFrame)) << c.seconds << " s";
}

TEST_F(RoutineTest, TimeScaleZeroHoldsGameTimeWaitsButNotRealTimeWaits)
{
    Time::SetTimeScale(0);
    m_Host->StartRoutine(AfterWait("game", WaitForSeconds(0.5)));
    m_Host->StartRoutine(AfterWait("real", WaitForSecondsRealtime(0.5)));
    RunFrames(4, 0.25);
    EXPECT_EQ(TakeSteps(), (Steps{"real@2"}));
    Time::SetTimeScale(2);
    RunFrames(1, 0.25);
    EXPECT_EQ(TakeSteps(), (Steps{"game@5"}));
}

TEST_F(RoutineTest, RealTimeWaitLastsAtLeastOneFrame)
{
    m_Host->StartRoutine(AfterWait("real", WaitForSecondsRealtime(0)));
    EXPECT_TRUE(TakeSteps().empty());
    RunFrames(1);
    EXPECT_EQ(TakeSteps(), (Steps{"real@1"}));
}

// Several physics steps can fall in one frame, and the routine has to resume after each. GameTime
// then reads the step's own clock: 0.02 and 0.04 in the first frame, not the 0.05 at which that
// frame ends.
TEST_F(RoutineTest, WaitForPhysicsStepResumesAfterEachStepOnThePhysicsClock)
{
    std::vector<double> clocks;
    std::vector<bool> inStep;
    // The lambda is kept in a named variable because a coroutine lambda reaches its captures
    // through the closure object. Calling a temporary lambda would leave the routine with dangling
    // captures after its first wait.
    auto stepper = [&]() -> Routine
    {
        for (;;)
        {
            co_await WaitForPhysicsStep();
            clocks.push_back(Time::GameTime());
            inStep.push_back(Time::InFixedStep());
        }
    };
    m_Host->StartRoutine(stepper());
    RunFrames(1, 0.05); // two steps of 0.02, 0.01 carried
    RunFrames(1, 0.05); // three steps
    // Stops the test on a wrong count, since the loop below indexes the five expected values by
    // position.
    ASSERT_EQ(clocks.size(), 5u);
    const double expected[] = {0.02, 0.04, 0.06, 0.08, 0.10};
    // Compared with a tolerance, because adding up steps of 0.02 gathers rounding errors.
    for (size_t i = 0; i < clocks.size(); ++i)
        EXPECT_NEAR(clocks[i], expected[i], 1e-9) << "step " << i;
    EXPECT_EQ(inStep, std::vector<bool>(5, true));

    Time::SetTimeScale(0); // no physics steps at all
    RunFrames(3, 0.05);
    // An unchanged count shows that frames without a physics step do not resume the routine.
    EXPECT_EQ(clocks.size(), 5u);
}

// The condition is already true at the start, yet it is not consulted until frame 1. This keeps
// the rule of the other waits that at least one frame passes.
TEST_F(RoutineTest, WaitUntilIsFirstCheckedInTheNextFrameThenOncePerFrame)
{
    bool ready = true;
    int checks = 0;
    // Captures by reference, so the test can change the answer and read the number of calls while
    // the routine is waiting.
    auto isReady = [&]
    {
        ++checks;
        return ready;
    };
    m_Host->StartRoutine(AfterWait("until", WaitUntil(isReady)));
    EXPECT_EQ(checks, 0);
    EXPECT_TRUE(TakeSteps().empty());
    RunFrames(1);
    EXPECT_EQ(TakeSteps(), (Steps{"until@1"}));
    EXPECT_EQ(checks, 1);

    ready = false;
    checks = 0;
    m_Host->StartRoutine(AfterWait("until", WaitUntil(isReady)));
    RunFrames(3);
    EXPECT_EQ(checks, 3);
    ready = true;
    // Frame 5 makes the fourth check and resumes the routine. Frame 6 must not add a fifth, as the
    // wait is over.
    RunFrames(2);
    EXPECT_EQ(TakeSteps(), (Steps{"until@5"}));
    EXPECT_EQ(checks, 4);
}

TEST_F(RoutineTest, WaitWhileResumesOnceTheConditionTurnsFalse)
{
    int framesLeft = 2;
    // The condition counts down as it is asked: 2 and 1 keep the routine waiting in frames 1 and
    // 2, and 0 lets it go in frame 3. More than one check per frame would end the wait sooner.
    m_Host->StartRoutine(AfterWait("while", WaitWhile([&] { return framesLeft-- > 0; })));
    RunFrames(4);
    EXPECT_EQ(TakeSteps(), (Steps{"while@3"}));
}

class NestedRoutineTest : public RoutineTest
{
protected:
    // With zero frames the loop is skipped and the child finishes without suspending, which is the
    // case of a child that ends inside its parent's co_await.
    Routine Child(std::string name, int frames)
    {
        LiveCounter local(m_Live);
        Mark(name + " begins");
        for (int i = 0; i < frames; ++i)
            co_await NextFrame();
        Mark(name + " ends");
    }
    // Covers both kinds of child: one that suspends for two frames, then one that ends at once,
    // followed by a wait of the parent's own to show that it is still scheduled.
    Routine Parent()
    {
        LiveCounter local(m_Live);
        Mark("parent begins");
        co_await Child("child", 2);
        Mark("parent resumes");
        co_await Child("instant", 0);
        Mark("parent goes on");
        co_await NextFrame();
        Mark("parent ends");
    }
    Routine Grandparent()
    {
        Mark("grandparent begins");
        co_await Parent();
        Mark("grandparent ends");
    }

    // Records in `freed` when it goes out of scope.
    class Farewell
    {
    public:
        Farewell(Steps& freed, std::string name) : m_Freed(freed), m_Name(std::move(name)) {}
        // Appends from the destructor, so the order of names is the order in which the coroutine
        // frames were destroyed.
        ~Farewell() { m_Freed.push_back(m_Name); }
        Farewell(const Farewell&) = delete;
        Farewell& operator=(const Farewell&) = delete;

    private:
        Steps& m_Freed;
        std::string m_Name;
    };
    // The child holds a reference to a local of its parent, as a child given `const T&` arguments does.
    Routine HoldingChild(const Farewell& parentLocal)
    {
        Farewell local(m_Freed, "child");
        (void)parentLocal;
        for (;;)
            co_await NextFrame();
    }
    Routine HoldingParent()
    {
        Farewell local(m_Freed, "parent");
        // The child never ends, so both frames stay suspended until something stops them from
        // outside.
        co_await HoldingChild(local);
    }

    Steps m_Freed;
};

TEST_F(NestedRoutineTest, ChildRunsAtOnceAndTheParentResumesWhenItEnds)
{
    RoutineHandle handle = m_Host->StartRoutine(Parent());
    EXPECT_EQ(TakeSteps(), (Steps{"parent begins@0", "child begins@0"}));
    RunFrames(1);
    // In frame 1 the child is resumed but passes straight into its second wait, so nothing is
    // recorded.
    EXPECT_TRUE(TakeSteps().empty());
    RunFrames(1);
    // A child that never waits ends inside the co_await and the parent goes straight on.
    EXPECT_EQ(TakeSteps(), (Steps{"child ends@2", "parent resumes@2", "instant begins@2", "instant ends@2",
                                  "parent goes on@2"}));
    // Still running after the children have ended: the handle stands for the outermost routine.
    EXPECT_TRUE(RoutineScheduler::IsRunning(handle));
    RunFrames(1);
    EXPECT_EQ(TakeSteps(), (Steps{"parent ends@3"}));
    EXPECT_FALSE(RoutineScheduler::IsRunning(handle));
    EXPECT_EQ(m_Live, 0);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

// The end of a child passes through two levels within one frame: the parent ends in frame 3 and
// the grandparent in that same frame, with no frame lost per level.
TEST_F(NestedRoutineTest, NestingGoesSeveralLevelsDeep)
{
    m_Host->StartRoutine(Grandparent());
    RunFrames(4);
    const Steps steps = TakeSteps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), "grandparent begins@0");
    EXPECT_EQ(steps.back(), "grandparent ends@3");
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(NestedRoutineTest, StoppingTheParentStopsTheChildItWaitsFor)
{
    RoutineHandle handle = m_Host->StartRoutine(Parent());
    EXPECT_EQ(m_Live, 2); // the parent's local and the child's
    TakeSteps();
    m_Host->StopRoutine(handle);
    // Checked before any frame is run, so stopping has to destroy both coroutine frames right
    // away.
    EXPECT_EQ(m_Live, 0);
    RunFrames(3);
    EXPECT_TRUE(TakeSteps().empty());
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

// The outermost routine is two levels above the one that is waiting, so the whole chain must be
// released, not just the child and its direct parent.
TEST_F(NestedRoutineTest, DeactivationStopsParentAndChildTogether)
{
    m_Host->StartRoutine(Grandparent());
    TakeSteps();
    m_Object->SetActive(false);
    EXPECT_EQ(m_Live, 0);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

// The order matters because the child refers to a local in its parent's frame: freeing the parent
// first would leave that reference dangling while the child's own locals are being destroyed.
TEST_F(NestedRoutineTest, EveryWayOfStoppingFreesTheChildBeforeItsParent)
{
    struct Case
    {
        const char* how;
        std::function<void(RoutineHost& host, RoutineHandle handle)> stop;
    };
    const Case cases[] = {
        {"by handle", [](RoutineHost& host, RoutineHandle handle) { host.StopRoutine(handle); }},
        {"all of the component's", [](RoutineHost& host, RoutineHandle) { host.StopAllRoutines(); }},
        {"deactivation", [](RoutineHost& host, RoutineHandle) { host.GetGameObject().SetActive(false); }},
        {"destruction",
         [this](RoutineHost& host, RoutineHandle)
         {
             Runtime::Destroy(&host.GetGameObject());
             // Destruction is not checked straight after the request; a frame is run so that it
             // can be carried out.
             RunFrames(1);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        // Each case gets its own object, since two of the ways leave it inactive or destroyed.
        auto* host = GameObject::Create(c.how).AddComponent<RoutineHost>();
        RoutineHandle handle = host->StartRoutine(HoldingParent());
        RunFrames(1);
        c.stop(*host, handle);
        // Emptying the list while comparing keeps one case's entries out of the next.
        EXPECT_EQ(std::exchange(m_Freed, {}), (Steps{"child", "parent"}));
    }
}

TEST_F(RoutineTest, StopRoutineByHandleEndsItAndDestroysItsLocals)
{
    RoutineHandle a = m_Host->StartRoutine(Forever("a"));
    RoutineHandle b = m_Host->StartRoutine(Forever("b"));
    EXPECT_EQ(m_Live, 2);
    EXPECT_NE(a, b);
    m_Host->StopRoutine(a);
    EXPECT_FALSE(RoutineScheduler::IsRunning(a));
    // One local left: stopping a frees its frame at once and does not touch b.
    EXPECT_EQ(m_Live, 1);
    TakeSteps();
    RunFrames(1);
    EXPECT_EQ(TakeSteps(), (Steps{"b@1"}));
}

// Stopping must have no effect for a routine that has ended, an empty handle, an id that was not
// handed out here, and a routine already stopped.
TEST_F(RoutineTest, StaleAndEmptyHandlesAreHarmless)
{
    RoutineHandle finished = m_Host->StartRoutine(AfterWait("done", NextFrame()));
    RunFrames(1);
    EXPECT_FALSE(RoutineScheduler::IsRunning(finished));
    RoutineHandle running = m_Host->StartRoutine(Forever("a"));
    m_Host->StopRoutine(finished); // ids are never reused: this cannot reach the new routine
    m_Host->StopRoutine(finished);
    m_Host->StopRoutine(RoutineHandle{});
    m_Host->StopRoutine(RoutineHandle{987654});
    EXPECT_TRUE(RoutineScheduler::IsRunning(running));
    m_Host->StopRoutine(running);
    m_Host->StopRoutine(running);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

// A routine cannot have its frame destroyed while its own code is executing. It therefore carries
// on to its next co_await, so "after stop" is recorded, and the frame is freed there, still in
// frame 1.
TEST_F(RoutineTest, RoutineCanStopItselfAndEndsAtItsNextWait)
{
    RoutineHandle self;
    auto selfStopping = [&]() -> Routine
    {
        LiveCounter local(m_Live);
        co_await NextFrame();
        m_Host->StopRoutine(self);
        Mark("after stop");
        co_await NextFrame();
        Mark("never");
    };
    // The handle is assigned when StartRoutine returns, after the first step has run. The routine
    // waits one frame before reading it, otherwise it would pass an empty handle to StopRoutine.
    self = m_Host->StartRoutine(selfStopping());
    RunFrames(1);
    EXPECT_EQ(TakeSteps(), (Steps{"after stop@1"}));
    EXPECT_EQ(m_Live, 0);
    EXPECT_FALSE(RoutineScheduler::IsRunning(self));
    RunFrames(2);
    EXPECT_TRUE(TakeSteps().empty());
}

// Both components sit on the same object, so the routines have to be told apart by component.
TEST_F(RoutineTest, StopAllRoutinesStopsOnlyThatComponentsRoutines)
{
    auto* other = m_Object->AddComponent<RoutineHost>();
    m_Host->StartRoutine(Forever("mine"));
    other->StartRoutine(Forever("other"));
    m_Host->StopAllRoutines();
    TakeSteps();
    RunFrames(1);
    EXPECT_EQ(TakeSteps(), (Steps{"other@1"}));
}

// Disabling differs from deactivating the object, which does stop routines.
TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutinesRunning)
{
    m_Host->StartRoutine(Forever("a"));
    m_Host->SetEnabled(false);
    TakeSteps();
    RunFrames(1);
    EXPECT_EQ(TakeSteps(), (Steps{"a@1"}));
}

TEST_F(RoutineTest, DeactivationStopsRoutinesForGood)
{
    GameObject& child = GameObject::Create("Child", &m_Object->GetTransform());
    auto* childHost = child.AddComponent<RoutineHost>();
    RoutineHandle own = m_Host->StartRoutine(Forever("own"));
    RoutineHandle onChild = childHost->StartRoutine(Forever("child"));
    RunFrames(1);
    TakeSteps();

    m_Object->SetActive(false); // the child leaves the hierarchy's active part with it
    EXPECT_EQ(m_Live, 0);
    EXPECT_FALSE(RoutineScheduler::IsRunning(own));
    EXPECT_FALSE(RoutineScheduler::IsRunning(onChild));
    // Activating again must not revive anything: the frames were destroyed, so there is nothing to
    // resume.
    m_Object->SetActive(true);
    RunFrames(2);
    EXPECT_TRUE(TakeSteps().empty());
}

// The same rule as for a routine that stops itself: the step in progress is completed and the
// frame is freed at the following wait.
TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait)
{
    auto deactivating = [&]() -> Routine
    {
        LiveCounter local(m_Live);
        co_await NextFrame();
        m_Object->SetActive(false);
        Mark("deactivated");
        co_await NextFrame();
        Mark("never");
    };
    m_Host->StartRoutine(deactivating());
    RunFrames(3);
    EXPECT_EQ(TakeSteps(), (Steps{"deactivated@1"}));
    EXPECT_EQ(m_Live, 0);
}

TEST_F(RoutineTest, DestroyingTheObjectStopsItsRoutinesFromThatFrameOn)
{
    m_Host->StartRoutine(Forever("a"));
    RunFrames(1);
    TakeSteps();
    // Marked during the update pass: the routine pass of the same frame already skips it.
    m_Host->onUpdate = [this] { Runtime::Destroy(m_Object); };
    RunFrames(1);
    EXPECT_TRUE(TakeSteps().empty());
    EXPECT_EQ(m_Live, 0);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

// The component is destroyed between frames, so its routine is already absent from frame 1, while
// the second component on the object carries on.
TEST_F(RoutineTest, DestroyingTheOwningComponentStopsOnlyItsRoutines)
{
    auto* other = m_Object->AddComponent<RoutineHost>();
    m_Host->StartRoutine(Forever("mine"));
    other->StartRoutine(Forever("other"));
    Runtime::Destroy(m_Host);
    TakeSteps();
    RunFrames(2);
    EXPECT_EQ(TakeSteps(), (Steps{"other@1", "other@2"}));
    EXPECT_EQ(m_Live, 1);
}

// The refusal is an empty handle and one error. No step is recorded in the whole test, so the
// routine's body never began, and activating the object later does not start it belatedly.
TEST_F(RoutineTest, RoutineStartedOnAnInactiveObjectDoesNotRun)
{
    m_Object->SetActive(false);
    LogCapture capture;
    RoutineHandle handle = m_Host->StartRoutine(Forever("a"));
    EXPECT_FALSE(handle);
    EXPECT_EQ(capture.Count(LogLevel::Error, "inactive"), 1);
    EXPECT_EQ(m_Live, 0);
    m_Object->SetActive(true);
    RunFrames(2);
    EXPECT_TRUE(TakeSteps().empty());
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(RoutineTest, ExceptionEndsOnlyTheThrowingRoutineWithAnError)
{
    auto throwing = [&]() -> Routine
    {
        LiveCounter local(m_Live);
        co_await NextFrame();
        throw std::runtime_error("broken step");
    };
    LogCapture capture;
    m_Host->StartRoutine(throwing());
    // Started second, so in frame 1 its turn comes after the throw. other@1 shows that the
    // exception does not break off the pass.
    m_Host->StartRoutine(Forever("other"));
    TakeSteps();
    RunFrames(2);
    EXPECT_EQ(capture.Count(LogLevel::Error, "broken step"), 1);
    EXPECT_EQ(TakeSteps(), (Steps{"other@1", "other@2"}));
    // The one left belongs to the other routine; the thrower's local was destroyed along with its
    // frame.
    EXPECT_EQ(m_Live, 1);
    EXPECT_EQ(RoutineScheduler::Count(), 1u);
}

} // namespace
} // namespace engine
