/*
 * Tests a single control scheme: a set of actions, one per tap phase, that is subscribed to or
 * removed from the InputManager's events as a whole. Recording builds a scheme that writes to a
 * shared trace, Tap sends a full press and release through the pointer queue, and Listeners reads
 * the subscriptions directly. The trace shows whether actions run, the counts whether anything
 * stays subscribed. Later cases destroy the controller, its owner or the InputManager while the
 * others live on.
 */
#include "run/input/Controller.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "run/input/InputManager.h"
#include "tests/run/input/PointerFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace run
{
namespace
{

class ControllerTest : public testing::PointerFixture
{
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        manager = engine::GameObject::Create("InputManager").AddComponent<InputManager>();
    }
    // A scheme whose actions write "<tag>.<phase>@x" to the trace.
    Controller::Controls Recording(const std::string& tag)
    {
        // Each action holds its own copy of the tag, while the phase is a pointer to a string
        // literal and so stays valid. The position is cut to a whole number: tag "dig" and x = 7.0
        // give "dig.enter@7".
        auto record = [this, tag](const char* phase)
        {
            return [this, tag, phase](engine::Vector2 position)
            { trace.push_back(tag + "." + phase + "@" + std::to_string(static_cast<int>(position.x))); };
        };
        return {{ControlInputType::TAP_ENTER, record("enter")},
                {ControlInputType::TAP_STAY, record("stay")},
                {ControlInputType::TAP_EXIT, record("exit")}};
    }
    size_t Listeners(ControlInputType type) const
    {
        return manager->Inputs().at(type).OnControlTriggered.ListenerCount();
    }
    void Tap(float x)
    {
        Press(x, 0);
        Release();
        // Enter and stay fire in the first frame, exit in the second.
        RunFrames(2);
    }

    InputManager* manager = nullptr;
    std::vector<std::string> trace;
};

using Trace = std::vector<std::string>;

TEST_F(ControllerTest, ActsOnlyWhileActiveAndAttachesOnce)
{
    Controller controller(Recording("dig"));
    EXPECT_EQ(controller.GetInputManager(), manager);
    EXPECT_FALSE(controller.IsActive());
    Tap(5);
    EXPECT_EQ(trace, Trace{});

    // The call returns the controller itself, which is what allows the chained calls further down.
    EXPECT_EQ(&controller.ActiveListeners(true), &controller);
    controller.ActiveListeners(true);
    EXPECT_TRUE(controller.IsActive());
    EXPECT_EQ(Listeners(ControlInputType::TAP_STAY), 1u);
    Tap(7);
    EXPECT_EQ(trace, (Trace{"dig.enter@7", "dig.stay@7", "dig.exit@7"}));

    trace.clear();
    // The second call finds the scheme already detached and must change nothing.
    controller.ActiveListeners(false).ActiveListeners(false);
    EXPECT_FALSE(controller.IsActive());
    Tap(9);
    EXPECT_EQ(trace, Trace{});
    EXPECT_EQ(Listeners(ControlInputType::TAP_ENTER), 0u);
}

TEST_F(ControllerTest, ListensOnlyToThePhasesItHasActionsFor)
{
    // An entry with a null action counts as no entry at all: the enter phase gets no subscription,
    // just like the stay phase, which is not listed.
    Controller controller(
        {{ControlInputType::TAP_EXIT, [this](engine::Vector2) { trace.emplace_back("throw"); }},
         {ControlInputType::TAP_ENTER, nullptr}});
    controller.ActiveListeners(true);
    EXPECT_EQ(Listeners(ControlInputType::TAP_ENTER), 0u);
    EXPECT_EQ(Listeners(ControlInputType::TAP_STAY), 0u);
    Tap(1);
    EXPECT_EQ(trace, (Trace{"throw"}));
}

TEST_F(ControllerTest, ADestroyedControllerLeavesNoListenerBehind)
{
    auto controller = std::make_unique<Controller>(Recording("dig"));
    controller->ActiveListeners(true);
    // The scheme is still attached at this point, so its destructor has to remove the
    // subscriptions.
    controller.reset();
    EXPECT_EQ(Listeners(ControlInputType::TAP_ENTER), 0u);
    EXPECT_EQ(Listeners(ControlInputType::TAP_EXIT), 0u);
    Tap(3);
    EXPECT_EQ(trace, Trace{});
}

TEST_F(ControllerTest, ActionsOfADestroyedOwnerAreSkipped)
{
    engine::GameObject& chisel = engine::GameObject::Create("chisel");
    // The owner is passed as an id, not a pointer, so it can be looked up after the object is
    // gone. The controller itself outlives the chisel and is never told to detach; the actions are
    // silent because the owner no longer exists.
    Controller controller(Recording("dig"), chisel.GetId());
    controller.ActiveListeners(true);
    engine::Runtime::Destroy(&chisel);
    RunFrames(1);
    Tap(3);
    EXPECT_EQ(trace, Trace{});
}

TEST_F(ControllerTest, WithoutAnInputManagerTheSchemeStaysInactiveAndSaysWhy)
{
    // Removes the manager made by the fixture. Its pointer is invalid afterwards, so Listeners
    // must not be called in this test.
    engine::Runtime::Destroy(&manager->GetGameObject());
    RunFrames(1);
    engine::LogCapture capture;
    Controller controller(Recording("dig"));
    EXPECT_EQ(controller.GetInputManager(), nullptr);
    controller.ActiveListeners(true);
    EXPECT_FALSE(controller.IsActive());
    // The capture spans both construction and activation, and the two together may log the message
    // just once.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "no InputManager"), 1);
}

TEST_F(ControllerTest, OutlivingItsInputManagerIsHarmless)
{
    auto controller = std::make_unique<Controller>(Recording("dig"));
    controller->ActiveListeners(true);
    engine::Runtime::Destroy(&manager->GetGameObject());
    RunFrames(1);
    // The controller reports null instead of the old address. Detaching then still has to clear
    // the active flag, though there is nothing left to unsubscribe from.
    EXPECT_EQ(controller->GetInputManager(), nullptr);
    controller->ActiveListeners(false);
    EXPECT_FALSE(controller->IsActive());
    controller->ActiveListeners(true); // logs: nothing to attach to
    controller.reset();
}

} // namespace
} // namespace run
