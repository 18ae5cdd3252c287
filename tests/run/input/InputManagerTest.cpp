/*
 * Checks how the pointer, polled once per frame, turns into enter, stay and exit events. Each
 * phase gets a listener that writes its name and the pointer position to a trace, and Frame
 * empties the trace before running one frame, so an expectation lists exactly what that frame
 * fired, in order. Pointer calls only queue events, so they must come before the Frame call that
 * is meant to see them.
 */
#include "run/input/InputManager.h"

#include "engine/core/GameObject.h"
#include "tests/run/input/PointerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace run
{
namespace
{

// An input manager whose three phases write "<phase>@x,y" to the trace.
class InputManagerTest : public testing::PointerFixture
{
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        manager = engine::GameObject::Create("InputManager").AddComponent<InputManager>();
        Record(ControlInputType::TAP_ENTER, "enter");
        Record(ControlInputType::TAP_STAY, "stay");
        Record(ControlInputType::TAP_EXIT, "exit");
    }
    void Record(ControlInputType type, const std::string& name)
    {
        manager->Inputs().at(type).OnControlTriggered.Subscribe(
            [this, name](engine::Vector2 position)
            {
                // Coordinates are cut to whole numbers to keep the expected strings short.
                trace.push_back(name + "@" + std::to_string(static_cast<int>(position.x)) + "," +
                                std::to_string(static_cast<int>(position.y)));
            });
    }
    // The trace of one frame.
    std::vector<std::string> Frame()
    {
        trace.clear();
        RunFrames(1);
        return trace;
    }

    InputManager* manager = nullptr;
    std::vector<std::string> trace;
};

using Trace = std::vector<std::string>;

TEST_F(InputManagerTest, IsTheSceneSingletonWithThreeAllowedPhasesInOrder)
{
    EXPECT_EQ(InputManager::Instance(), manager);
    std::vector<ControlInputType> order;
    for (const auto& [type, input] : manager->Inputs())
    {
        order.push_back(type);
        EXPECT_TRUE(input.IsInputAllowed());
    }
    // The order is compared too, since a press frame is expected to fire enter before stay.
    EXPECT_EQ(order, (std::vector<ControlInputType>{ControlInputType::TAP_ENTER, ControlInputType::TAP_STAY,
                                                    ControlInputType::TAP_EXIT}));
}

TEST_F(InputManagerTest, APressFiresEnterAndStayThenStayWhileHeldThenExitWithThePosition)
{
    EXPECT_EQ(Frame(), Trace{});
    Press(100, 200);
    EXPECT_EQ(Frame(), (Trace{"enter@100,200", "stay@100,200"}));
    EXPECT_EQ(Frame(), (Trace{"stay@100,200"}));
    Move(150, 260);
    EXPECT_EQ(Frame(), (Trace{"stay@150,260"}));
    // The release carries no position of its own, so exit reports the last one the pointer was
    // moved to, and no stay fires in that frame.
    Release();
    EXPECT_EQ(Frame(), (Trace{"exit@150,260"}));
    EXPECT_EQ(Frame(), Trace{});
}

// Both events reach the same poll. Exit is held back one frame, so a tap shorter than a frame
// still gives a full enter, stay, exit sequence.
TEST_F(InputManagerTest, AOneFrameTapFiresEnterAndStayThenExitTheNextFrame)
{
    Press(540, 960);
    Release();
    EXPECT_EQ(Frame(), (Trace{"enter@540,960", "stay@540,960"}));
    EXPECT_EQ(Frame(), (Trace{"exit@540,960"}));
    EXPECT_EQ(Frame(), Trace{});
}

TEST_F(InputManagerTest, ForbiddenPhasesStaySilent)
{
    manager->AllowAllInput(false);
    Press(10, 20);
    EXPECT_EQ(Frame(), Trace{});
    EXPECT_EQ(Frame(), Trace{});

    manager->AllowAllInput(true);
    manager->Inputs().at(ControlInputType::TAP_STAY).SetInputAllowed(false);
    // The pointer has been down since before input was allowed again. The missed enter is not made
    // up for, and stay, the only phase due, is forbidden by itself.
    EXPECT_EQ(Frame(), Trace{});
    Release();
    // Blocking stay leaves the other two phases working, as each phase has its own flag.
    EXPECT_EQ(Frame(), (Trace{"exit@10,20"}));
    Press(30, 40);
    EXPECT_EQ(Frame(), (Trace{"enter@30,40"}));
}

} // namespace
} // namespace run
