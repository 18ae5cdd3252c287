/*
 * Checks calls scheduled by method name on a component: their delays, repeats and cancelling, and
 * what becomes of them when the target is destroyed. Launcher's registered methods append their
 * name, target and game time to one global record, and the tests step frames of a fixed length and
 * compare that record. SetUp empties it because it outlives the fixture. The frame length and the
 * recorded times are multiples of a quarter second, which a double holds exactly, so they can be
 * compared with ==.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine
{
namespace
{

// A call made by name: which method, on which component, at what game time.
struct Call
{
    std::string method;
    // Only compared by address and not followed, so a record may outlive its component.
    const void* target;
    double gameTime;
    friend bool operator==(const Call&, const Call&) = default;
};
// Shared by all Launchers, so calls on different components land in one list in the order they
// ran.
std::vector<Call> g_Calls;

class Launcher : public Component
{
    ENGINE_TYPE(Launcher, Component)
public:
    int stopAfter = 0;      // Pulse cancels itself after this many calls when above 0
    bool chainFire = false; // Pulse schedules a Fire on each call

    void Fire() { Record("Fire"); }
    void Pulse()
    {
        Record("Pulse");
        ++m_Pulses;
        if (chainFire)
            Invoke("Fire", 0.25f);
        // The count already includes the current call: with stopAfter at 3 the third Pulse still
        // runs, cancels the repeat, and no fourth follows.
        if (stopAfter > 0 && m_Pulses == stopAfter)
            CancelInvoke("Pulse");
    }

private:
    // `this` is a Launcher pointer here, so inside a DecoratedLauncher it gives the address of the
    // Launcher part and not that of the whole object.
    void Record(const char* method) { g_Calls.push_back({method, this, Time::GameTime()}); }
    int m_Pulses = 0;
};
ENGINE_REGISTER_TYPE(Launcher, "tests.invoke.Launcher")
{
    // Invoke looks methods up by these names; one that is not registered is logged as an error and
    // not scheduled.
    type.Method("Fire", &Launcher::Fire).Method("Pulse", &Launcher::Pulse);
}

// A class that does not start with its component base, so the object and its Launcher part have different
// addresses: a call by name must reach the Launcher part.
class Decoration
{
public:
    virtual ~Decoration() = default;
    double sparkle = 1.5;
};
class DecoratedLauncher : public Decoration, public Launcher
{
    // Registers no methods of its own, so Fire has to be found on the Launcher base.
    ENGINE_TYPE(DecoratedLauncher, Launcher)
};
ENGINE_REGISTER_TYPE(DecoratedLauncher, "tests.invoke.DecoratedLauncher") {}

class InvokeTest : public testing::RuntimeFixture
{
protected:
    static constexpr double kFrame = 0.25;

    void SetUp() override
    {
        RuntimeFixture::SetUp();
        g_Calls.clear();
        m_Object = &GameObject::Create("Launcher");
        m_Launcher = m_Object->AddComponent<Launcher>();
    }
    // The game times of the calls of `method` so far.
    static std::vector<double> TimesOf(const std::string& method)
    {
        std::vector<double> times;
        for (const Call& call : g_Calls)
            if (call.method == method)
                times.push_back(call.gameTime);
        return times;
    }

    GameObject* m_Object = nullptr;
    Launcher* m_Launcher = nullptr;
};

TEST_F(InvokeTest, InvokeCallsOnceAfterTheDelayInGameTime)
{
    m_Launcher->Invoke("Fire", 0.5f);
    EXPECT_TRUE(m_Launcher->IsInvoking("Fire"));
    EXPECT_TRUE(m_Launcher->IsInvoking());
    // One frame brings game time to 0.25, short of the 0.5 delay. The second of the next three
    // reaches it, and the last shows that the call is not repeated.
    RunFrames(1, kFrame);
    EXPECT_TRUE(g_Calls.empty());
    RunFrames(3, kFrame);
    EXPECT_EQ(TimesOf("Fire"), (std::vector<double>{0.5}));
    EXPECT_FALSE(m_Launcher->IsInvoking("Fire"));
    EXPECT_FALSE(m_Launcher->IsInvoking());
}

TEST_F(InvokeTest, DelayFollowsTheTimeScale)
{
    // At scale 0 game time stands still, so four frames bring the call no nearer. At 0.5 each
    // frame adds 0.125: three reach 0.375 and the fourth 0.5.
    Time::SetTimeScale(0);
    m_Launcher->Invoke("Fire", 0.5f);
    RunFrames(4, kFrame);
    EXPECT_TRUE(g_Calls.empty());
    Time::SetTimeScale(0.5);
    RunFrames(3, kFrame);
    EXPECT_TRUE(g_Calls.empty());
    RunFrames(1, kFrame); // game time reaches 0.5 in the fourth scaled frame
    EXPECT_EQ(TimesOf("Fire"), (std::vector<double>{0.5}));
}

TEST_F(InvokeTest, InvokeRepeatingCallsEveryIntervalAfterTheDelay)
{
    m_Launcher->InvokeRepeating("Pulse", 0.5f, 0.25f);
    RunFrames(5, kFrame);
    EXPECT_EQ(TimesOf("Pulse"), (std::vector<double>{0.5, 0.75, 1.0, 1.25}));
    EXPECT_TRUE(m_Launcher->IsInvoking("Pulse"));
}

TEST_F(InvokeTest, RepeatingCallsKeepTheirScheduleInsteadOfDriftingWithTheFrames)
{
    // Due at 0, 0.375, 0.75, 1.125, 1.5: each runs in the first frame that reaches it.
    m_Launcher->InvokeRepeating("Pulse", 0.0f, 0.375f);
    // The call due at 0.375 runs at 0.5, but the next stays due at 0.75 instead of moving to
    // 0.875. Nothing is due in the frame at 1.0, and 1.125 runs at 1.25.
    RunFrames(6, kFrame);
    EXPECT_EQ(TimesOf("Pulse"), (std::vector<double>{0.25, 0.5, 0.75, 1.25, 1.5}));
}

TEST_F(InvokeTest, CancelInvokeByNameLeavesTheOthers)
{
    m_Launcher->Invoke("Fire", 0.5f);
    m_Launcher->InvokeRepeating("Pulse", 0.25f, 0.25f);
    m_Launcher->CancelInvoke("Fire");
    EXPECT_FALSE(m_Launcher->IsInvoking("Fire"));
    EXPECT_TRUE(m_Launcher->IsInvoking("Pulse"));
    RunFrames(2, kFrame);
    EXPECT_TRUE(TimesOf("Fire").empty());
    EXPECT_EQ(TimesOf("Pulse"), (std::vector<double>{0.25, 0.5}));
}

TEST_F(InvokeTest, CancelInvokeWithoutANameCancelsEveryCallOfThatComponentOnly)
{
    // A second Launcher on the same object shows that cancelling goes by component and not by
    // object.
    auto* other = m_Object->AddComponent<Launcher>();
    m_Launcher->Invoke("Fire", 0.25f);
    m_Launcher->InvokeRepeating("Pulse", 0.25f, 0.25f);
    other->Invoke("Fire", 0.25f);
    m_Launcher->CancelInvoke();
    EXPECT_FALSE(m_Launcher->IsInvoking());
    EXPECT_TRUE(other->IsInvoking());
    RunFrames(2, kFrame);
    EXPECT_EQ(g_Calls, (std::vector<Call>{{"Fire", other, 0.25}}));
}

TEST_F(InvokeTest, RepeatingCallMayCancelItselfAndScheduleMoreCalls)
{
    m_Launcher->stopAfter = 3;
    m_Launcher->chainFire = true;
    m_Launcher->InvokeRepeating("Pulse", 0.25f, 0.25f);
    // Six frames reach 1.5, well past the last expected call. The Fire scheduled by the third
    // Pulse still runs at 1.0, since Pulse cancels only its own name.
    RunFrames(6, kFrame);
    EXPECT_EQ(TimesOf("Pulse"), (std::vector<double>{0.25, 0.5, 0.75}));
    // Each Pulse scheduled a Fire a quarter second later.
    EXPECT_EQ(TimesOf("Fire"), (std::vector<double>{0.5, 0.75, 1.0}));
    EXPECT_FALSE(m_Launcher->IsInvoking());
}

TEST_F(InvokeTest, DestroyCancelsPendingCalls)
{
    m_Launcher->InvokeRepeating("Pulse", 0.25f, 0.25f);
    // Lives on another object, so its call must still run after m_Object is destroyed.
    auto* survivor = GameObject::Create("Survivor").AddComponent<Launcher>();
    survivor->Invoke("Fire", 0.5f);
    RunFrames(1, kFrame);
    Runtime::Destroy(m_Object); // marked before the call pass: its call of this frame is skipped too
    RunFrames(3, kFrame);
    EXPECT_EQ(TimesOf("Pulse"), (std::vector<double>{0.25}));
    EXPECT_EQ(TimesOf("Fire"), (std::vector<double>{0.5}));
    EXPECT_FALSE(survivor->IsInvoking());
}

TEST_F(InvokeTest, DestroyingTheComponentAloneCancelsItsCalls)
{
    m_Launcher->Invoke("Fire", 0.25f);
    // The object itself stays, so it is the loss of the component that drops the call.
    Runtime::Destroy(m_Launcher);
    RunFrames(3, kFrame);
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(InvokeTest, UnknownMethodLogsAnErrorAndSchedulesNothing)
{
    LogCapture capture;
    m_Launcher->Invoke("Reload", 0.1f);
    m_Launcher->InvokeRepeating("Reload", 0.1f, 0.1f);
    EXPECT_EQ(capture.Count(LogLevel::Error, "\"Reload\""), 2);
    EXPECT_FALSE(m_Launcher->IsInvoking());

    capture.Clear();
    m_Launcher->InvokeRepeating("Pulse", 0.1f, 0.0f); // would repeat without end in one frame
    EXPECT_EQ(capture.Count(LogLevel::Error, "interval"), 1);
    EXPECT_FALSE(m_Launcher->IsInvoking());
    // These frames pass the 0.1 second delay, so a call scheduled in spite of the errors would
    // show up.
    RunFrames(2, kFrame);
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(InvokeTest, MethodRegisteredOnABaseClassReachesTheRightPartOfADerivedObject)
{
    auto* decorated = GameObject::Create("Decorated").AddComponent<DecoratedLauncher>();
    ASSERT_NE(decorated, nullptr);
    const Launcher* launcherPart = decorated;
    // The Launcher pointer points past the Decoration part, while dynamic_cast to void gives the
    // start of the whole object. Were the two equal, the test could not tell a call on the right
    // part from one on the wrong part.
    ASSERT_NE(static_cast<const void*>(launcherPart), dynamic_cast<const void*>(decorated));
    decorated->Invoke("Fire", 0.25f);
    RunFrames(1, kFrame);
    EXPECT_EQ(g_Calls, (std::vector<Call>{{"Fire", launcherPart, 0.25}}));
    EXPECT_DOUBLE_EQ(decorated->sparkle, 1.5);
}

} // namespace
} // namespace engine
