/*
 * Steps the runtime frame by frame and compares the exact order in which component callbacks
 * arrive. Components append lines such as "A.Update" to one shared trace; taking the trace also
 * empties it, so each comparison covers just what happened since the one before. A scenario that
 * must act in the middle of a pass installs a script, which the recording component calls from
 * within its callback. Trace and script are globals, so the fixture resets them around each test.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine
{
namespace
{
// One list for all objects and both component classes, because the order between them is what the
// tests compare.
std::vector<std::string> g_Trace;
// Runs at every recorded callback, so a scenario can act from inside one.
std::function<void(class Recorder&, const std::string&)> g_Script;

class Recorder : public Component
{
    ENGINE_TYPE(Recorder, Component)
protected:
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override { Record("Update"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy(DestroyReason reason) override
    {
        // The last branch takes any reason other than Explicit and SceneUnload, so a new reason
        // would be traced as a quit.
        Record(reason == DestroyReason::Explicit      ? "OnDestroy"
               : reason == DestroyReason::SceneUnload ? "OnDestroy(unload)"
                                                      : "OnDestroy(quit)");
    }
    void OnApplicationFocus(bool focused) override { Record(focused ? "Focus" : "FocusLost"); }
    void OnApplicationQuit() override { Record("Quit"); }

private:
    void Record(const std::string& callback)
    {
        // The line is stored before the script runs, so whatever the script sets off is traced
        // after its cause: "A.Update" and then "B.Awake".
        g_Trace.push_back(GetName() + "." + callback);
        if (g_Script)
            g_Script(*this, callback);
    }
};
ENGINE_REGISTER_TYPE(Recorder, "tests.Recorder") {}

// A second component class that records only its per-frame calls, to see the order across classes.
class Ticker : public Component
{
    ENGINE_TYPE(Ticker, Component)
protected:
    void Start() override { g_Trace.push_back(GetName() + ".Ticker.Start"); }
    void Update() override { g_Trace.push_back(GetName() + ".Ticker.Update"); }
};
ENGINE_REGISTER_TYPE(Ticker, "tests.Ticker") {}

class LifecycleTest : public testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, so lines traced during it would be dropped by the clear
        // below.
        RuntimeFixture::SetUp();
        g_Trace.clear();
        g_Script = nullptr;
    }
    void TearDown() override
    {
        // A script may hold references to locals of a test that has already returned. It has to go
        // before the base teardown, where objects still alive could raise callbacks.
        g_Script = nullptr;
        RuntimeFixture::TearDown();
    }
    // If the object is active in the hierarchy, its Awake and OnEnable lines are already in the
    // trace when this returns.
    static GameObject& Recorded(const std::string& name, Transform* parent = nullptr)
    {
        GameObject& object = GameObject::Create(name, parent);
        object.AddComponent<Recorder>();
        return object;
    }
    // Leaves the global trace empty. Tests also call it without using the result, to drop lines
    // from their preparation.
    static std::vector<std::string> TakeTrace() { return std::exchange(g_Trace, {}); }
};

using Trace = std::vector<std::string>;

TEST_F(LifecycleTest, ActiveObjectAwakensInsideCreationAndStartsBeforeItsFirstUpdate)
{
    Recorded("A");
    EXPECT_EQ(TakeTrace(), (Trace{"A.Awake", "A.OnEnable"}));
    RunFrames(1);
    // Start comes before even the first physics step and is missing from the second frame, since
    // it runs once per component.
    EXPECT_EQ(TakeTrace(), (Trace{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
    RunFrames(1);
    EXPECT_EQ(TakeTrace(), (Trace{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated)
{
    GameObject& object = GameObject::Create("A");
    // Must come before the component is added: adding one to an active object wakes it at once.
    object.SetActive(false);
    object.AddComponent<Recorder>();
    RunFrames(2);
    EXPECT_TRUE(TakeTrace().empty());

    object.SetActive(true);
    EXPECT_EQ(TakeTrace(), (Trace{"A.Awake", "A.OnEnable"}));
    object.SetActive(false);
    object.SetActive(true);
    // No second Awake, because that happens once in a component's life. Start is still owed, as no
    // frame has run while the object was active, and shows up in the next trace.
    EXPECT_EQ(TakeTrace(), (Trace{"A.OnDisable", "A.OnEnable"}));
    RunFrames(1);
    EXPECT_EQ(TakeTrace(), (Trace{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, ActivatingAParentWakesChildrenThatAreActiveInThemselves)
{
    GameObject& parent = GameObject::Create("P");
    parent.SetActive(false);
    parent.AddComponent<Recorder>();
    GameObject& child = Recorded("C", &parent.GetTransform());
    GameObject& sleeper = Recorded("S", &parent.GetTransform());
    sleeper.SetActive(false);
    // G is active in itself but sits below the inactive S, so activating P must not reach it.
    Recorded("G", &sleeper.GetTransform());
    EXPECT_TRUE(TakeTrace().empty());

    parent.SetActive(true);
    // The parent wakes completely, Awake and OnEnable, before its child does.
    EXPECT_EQ(TakeTrace(), (Trace{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));
    EXPECT_TRUE(child.ActiveInHierarchy());
    EXPECT_FALSE(sleeper.ActiveInHierarchy());
    EXPECT_FALSE(sleeper.GetTransform().GetChild(0)->GetGameObject().ActiveInHierarchy());
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsAfterTheUpdatePassAndUpdatesNextFrame)
{
    Recorded("A");
    RunFrames(1);
    TakeTrace();
    g_Script = [](Recorder& self, const std::string& callback)
    {
        if (callback == "Update" && self.GetName() == "A")
        {
            // Makes the script act once; otherwise A's update in the next frame would create
            // another B.
            g_Script = nullptr;
            GameObject::Create("B").AddComponent<Recorder>();
        }
    };
    RunFrames(1);
    // B misses the update pass that was running when it was created, but its Start comes before
    // the late pass, so it does take part in LateUpdate.
    EXPECT_EQ(TakeTrace(), (Trace{"A.FixedUpdate", "A.Update", "B.Awake", "B.OnEnable", "B.Start",
                                  "A.LateUpdate", "B.LateUpdate"}));
    RunFrames(1);
    EXPECT_EQ(TakeTrace(), (Trace{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate",
                                  "B.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringAPhysicsStepStartsAndUpdatesInTheSameFrame)
{
    Recorded("A");
    RunFrames(1);
    TakeTrace();
    g_Script = [](Recorder& self, const std::string& callback)
    {
        if (callback == "FixedUpdate" && self.GetName() == "A")
        {
            g_Script = nullptr;
            GameObject::Create("B").AddComponent<Recorder>();
        }
    };
    RunFrames(1);
    // B misses the physics pass it was created in. Its Start falls between that pass and the
    // update pass, so unlike the case above it updates in this frame.
    EXPECT_EQ(TakeTrace(), (Trace{"A.FixedUpdate", "B.Awake", "B.OnEnable", "B.Start", "A.Update", "B.Update",
                                  "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectDestroyedDuringAwakeNeverStartsOrUpdates)
{
    g_Script = [](Recorder& self, const std::string& callback)
    {
        if (callback == "Awake")
            Runtime::Destroy(&self.GetGameObject());
    };
    Recorded("A");
    RunFrames(2);
    // Marking the object inside Awake also suppresses OnEnable, and a component that was never
    // enabled gets no OnDisable either.
    EXPECT_EQ(TakeTrace(), (Trace{"A.Awake", "A.OnDestroy"}));
    EXPECT_EQ(Runtime::ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildrenAtTheEndOfTheFrame)
{
    GameObject& parent = Recorded("P");
    Recorded("C", &parent.GetTransform());
    RunFrames(1);
    TakeTrace();
    // A handle, because the child is gone by the time it is checked and a plain pointer would
    // dangle.
    Handle<GameObject> child(&parent.GetTransform().GetChild(0)->GetGameObject());
    g_Script = [&](Recorder& self, const std::string& callback)
    {
        if (callback == "Update" && self.GetName() == "P")
        {
            g_Script = nullptr;
            Runtime::Destroy(&parent);
            Runtime::Destroy(&parent); // twice is harmless
        }
    };
    RunFrames(1);
    // P's own update ran; C, marked in the same pass, gets no more callbacks.
    EXPECT_EQ(TakeTrace(), (Trace{"P.FixedUpdate", "C.FixedUpdate", "P.Update", "P.OnDisable", "C.OnDisable",
                                  "P.OnDestroy", "C.OnDestroy"}));
    EXPECT_FALSE(child);
    EXPECT_EQ(Runtime::ObjectCount(), 0u);
}

TEST_F(LifecycleTest, HandlesStayValidUntilTheEndOfTheFrameAndThenReadEmpty)
{
    GameObject& object = Recorded("A");
    Handle<GameObject> handle(&object);
    Handle<Recorder> component(object.GetComponent<Recorder>());
    Runtime::Destroy(&object);
    EXPECT_TRUE(handle);
    // Destroy only marks the object; it stays usable until the frame ends.
    EXPECT_TRUE(handle->IsMarkedForDestroy());
    RunFrames(1);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(component);
    // A new object reusing the slot is not reachable through the old handle.
    GameObject& next = GameObject::Create("B");
    EXPECT_FALSE(handle);
    EXPECT_NE(handle.Get(), &next);
}

TEST_F(LifecycleTest, DeactivationDuringAPassSkipsTheRestOfThatPass)
{
    Recorded("A");
    GameObject& b = Recorded("B");
    RunFrames(1);
    TakeTrace();
    g_Script = [&](Recorder& self, const std::string& callback)
    {
        if (callback == "Update" && self.GetName() == "A")
        {
            g_Script = nullptr;
            b.SetActive(false);
        }
    };
    RunFrames(1);
    // OnDisable runs inside SetActive, straight after A's line. B then misses the update that was
    // still ahead of it and the late pass too.
    EXPECT_EQ(TakeTrace(),
              (Trace{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.OnDisable", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, PassesRunInEnableOrderAcrossClasses)
{
    GameObject& a = GameObject::Create("A");
    // The components are enabled in the order A's Ticker, B's Recorder, A's Recorder. Grouping by
    // object would put both of A's updates before B's.
    a.AddComponent<Ticker>();
    Recorded("B");
    a.AddComponent<Recorder>();
    RunFrames(1);
    Trace trace = TakeTrace();
    Trace updates;
    // "Update" also occurs in "FixedUpdate" and "LateUpdate", so those lines are filtered out.
    for (const std::string& line : trace)
        if (line.find("Update") != std::string::npos && line.find("Fixed") == std::string::npos &&
            line.find("Late") == std::string::npos)
            updates.push_back(line);
    EXPECT_EQ(updates, (Trace{"A.Ticker.Update", "B.Update", "A.Update"}));

    // Re-enabling moves a component to the end of the order.
    a.GetComponent<Ticker>()->SetEnabled(false);
    a.GetComponent<Ticker>()->SetEnabled(true);
    RunFrames(1);
    updates.clear();
    // The leading dot does the same filtering: "A.FixedUpdate" does not end with ".Update".
    for (const std::string& line : TakeTrace())
        if (line.ends_with(".Update"))
            updates.push_back(line);
    EXPECT_EQ(updates, (Trace{"B.Update", "A.Update", "A.Ticker.Update"}));
}

TEST_F(LifecycleTest, DisabledComponentDefersItsStartUntilEnabled)
{
    GameObject& object = GameObject::Create("A");
    Recorder* recorder = object.AddComponent<Recorder>();
    // Awake and OnEnable have already run inside AddComponent, so only Start can still be held
    // back.
    recorder->SetEnabled(false);
    RunFrames(1);
    EXPECT_EQ(TakeTrace(), (Trace{"A.Awake", "A.OnEnable", "A.OnDisable"}));
    recorder->SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(TakeTrace(), (Trace{"A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject)
{
    GameObject& object = Recorded("A");
    object.AddComponent<Ticker>();
    Runtime::Destroy(object.GetComponent<Recorder>());
    Runtime::Destroy(&object.GetTransform()); // refused with an error, the object stays whole
    RunFrames(1);
    // The marked Recorder gets neither Start nor Update, though it is removed only at the end of
    // the frame. The Ticker beside it runs normally.
    EXPECT_EQ(TakeTrace(), (Trace{"A.Awake", "A.OnEnable", "A.Ticker.Start", "A.Ticker.Update", "A.OnDisable",
                                  "A.OnDestroy"}));
    // What is left is the transform and the Ticker.
    EXPECT_EQ(object.Components().size(), 2u);
    EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, DestroyAfterDelayCountsGameTime)
{
    GameObject& object = GameObject::Create("A");
    Handle<GameObject> handle(&object);
    Runtime::Destroy(&object, 0.1);
    // Nine frames give 0.09 s at half speed, so a frame is 0.02 s unscaled. Counted without the
    // scale, the delay would have run out after five frames.
    Time::SetTimeScale(0.5);
    RunFrames(9); // 0.09 s of game time
    EXPECT_TRUE(handle);
    // Ten frames would land on 0.1 s itself, where rounding decides; eleven give 0.11 s, clearly
    // past the delay.
    RunFrames(2);
    EXPECT_FALSE(handle);
}

TEST_F(LifecycleTest, QuitRaisesFocusLossThenQuitThenDestroysWithTheQuitReason)
{
    Recorded("A");
    RunFrames(1);
    TakeTrace();
    Runtime::Quit();
    // Quit is only a request here. The next frame still runs all its passes before the shutdown
    // callbacks begin.
    EXPECT_FALSE(Runtime::HasQuit());
    RunFrames(1);
    EXPECT_TRUE(Runtime::HasQuit());
    EXPECT_EQ(TakeTrace(), (Trace{"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.FocusLost", "A.Quit",
                                  "A.OnDisable", "A.OnDestroy(quit)"}));
}

TEST_F(LifecycleTest, ObjectsCreatedDuringDestroyCallbacksAreHandledInTheSameFlush)
{
    g_Script = [](Recorder& self, const std::string& callback)
    {
        // The name check ends the chain: B is also destroyed explicitly, and without the check its
        // OnDestroy would create yet another object.
        if (callback == "OnDestroy" && self.GetName() == "A")
        {
            GameObject& b = GameObject::Create("B");
            b.AddComponent<Recorder>();
            Runtime::Destroy(&b);
        }
    };
    Runtime::Destroy(&Recorded("A"));
    RunFrames(1);
    // B goes through its whole life inside A's OnDestroy and the rest of the same flush, with no
    // Start because no pass comes in between.
    EXPECT_EQ(TakeTrace(), (Trace{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnDestroy", "B.Awake",
                                  "B.OnEnable", "B.OnDisable", "B.OnDestroy"}));
    EXPECT_EQ(Runtime::ObjectCount(), 0u);
}

} // namespace
} // namespace engine
