/*
 * Checks that a manager of named input schemes keeps at most the chosen one attached to the shared
 * InputManager. The fixture puts the manager on an object of its own and gives it two schemes,
 * whose press actions write into one common list. A simulated tap then shows from outside which
 * scheme is listening, and the listener count of the press phase shows how many times it is
 * subscribed.
 */
#include "run/input/ControllerManager.h"

#include "engine/core/GameObject.h"
#include "run/input/InputManager.h"
#include "tests/run/input/PointerFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace run
{
namespace
{

// The chisel's two schemes, "Standard" and "AB_MoveUp", each writing its name on a press.
class ControllerManagerTest : public testing::PointerFixture
{
protected:
    void SetUp() override
    {
        // The base set-up installs the pointer source and the per-frame poll that Tap relies on.
        PointerFixture::SetUp();
        input = engine::GameObject::Create("InputManager").AddComponent<InputManager>();
        chisel = &engine::GameObject::Create("chisel");
        controllers = chisel->AddComponent<ControllerManager>();
        standard = &controllers->AddController("Standard", OnPress("Standard"));
        moveUp = &controllers->AddController("AB_MoveUp", OnPress("AB_MoveUp"));
    }
    Controller::Controls OnPress(const std::string& name)
    {
        // The name is copied into the action: the callers pass literals, so the reference points
        // at a temporary string that is gone long before a press fires.
        return {{ControlInputType::TAP_ENTER, [this, name](engine::Vector2) { presses.push_back(name); }}};
    }
    // Returns only the names written by this tap. Press and release are queued together; the first
    // frame sees the press and the second lets the delayed exit fire, so no pointer state is
    // carried into the next tap.
    std::vector<std::string> Tap()
    {
        presses.clear();
        Press(1, 1);
        Release();
        RunFrames(2);
        return presses;
    }
    size_t PressListeners() const
    {
        return input->Inputs().at(ControlInputType::TAP_ENTER).OnControlTriggered.ListenerCount();
    }

    InputManager* input = nullptr;
    engine::GameObject* chisel = nullptr;
    ControllerManager* controllers = nullptr;
    // Both pointers come from AddController's results, and this one is used after a further scheme
    // was added, so the manager has to keep a scheme at a fixed address while its list grows.
    Controller* standard = nullptr;
    Controller* moveUp = nullptr;
    std::vector<std::string> presses;
};

using Names = std::vector<std::string>;

TEST_F(ControllerManagerTest, KeepsTheSchemesInTheOrderAddedAllInactive)
{
    ASSERT_EQ(controllers->Controllers().size(), 2u);
    EXPECT_EQ(controllers->Controllers()[0].first, "Standard");
    EXPECT_EQ(controllers->Controllers()[1].first, "AB_MoveUp");
    EXPECT_EQ(controllers->FindController("AB_MoveUp"), moveUp);
    EXPECT_EQ(controllers->FindController("Flying"), nullptr);
    EXPECT_EQ(controllers->ActiveController(), nullptr);
    EXPECT_EQ(controllers->ActiveControllerKey(), "");
    EXPECT_EQ(Tap(), Names{});
}

TEST_F(ControllerManagerTest, ExactlyTheNamedSchemeIsAttached)
{
    controllers->ActivateController("Standard");
    EXPECT_EQ(controllers->ActiveController(), standard);
    EXPECT_EQ(controllers->ActiveControllerKey(), "Standard");
    EXPECT_EQ(Tap(), Names{"Standard"});

    controllers->ActivateController("AB_MoveUp");
    EXPECT_FALSE(standard->IsActive());
    EXPECT_TRUE(moveUp->IsActive());
    EXPECT_EQ(controllers->ActiveControllerKey(), "AB_MoveUp");
    EXPECT_EQ(Tap(), Names{"AB_MoveUp"});

    // Going back shows that a scheme once detached can be attached again.
    controllers->ActivateController("Standard");
    EXPECT_EQ(Tap(), Names{"Standard"});
}

TEST_F(ControllerManagerTest, ActivatingTheActiveSchemeAgainKeepsItAttachedOnce)
{
    controllers->ActivateController("Standard");
    controllers->ActivateController("Standard");
    // A second subscription would show twice: as a count of 2 here and as a doubled name in the
    // tap below.
    EXPECT_EQ(PressListeners(), 1u);
    EXPECT_EQ(Tap(), Names{"Standard"});
}

TEST_F(ControllerManagerTest, AnUnknownNameDetachesEverySchemeAndKeepsTheActiveFields)
{
    controllers->ActivateController("AB_MoveUp");
    controllers->ActivateController("standard"); // names are compared exactly
    EXPECT_FALSE(standard->IsActive());
    EXPECT_FALSE(moveUp->IsActive());
    // The active fields still name the last scheme found although nothing is attached, so a
    // non-null ActiveController() does not prove that input is being handled; IsActive() does.
    EXPECT_EQ(controllers->ActiveController(), moveUp);
    EXPECT_EQ(controllers->ActiveControllerKey(), "AB_MoveUp");
    EXPECT_EQ(Tap(), Names{});
}

TEST_F(ControllerManagerTest, ASecondSchemeOfOneNameIsAProgrammingError)
{
    EXPECT_THROW(controllers->AddController("Standard", OnPress("again")), std::logic_error);
    // The refused scheme must leave no entry behind.
    EXPECT_EQ(controllers->Controllers().size(), 2u);
}

TEST_F(ControllerManagerTest, DestroyingTheChiselDetachesItsSchemes)
{
    controllers->ActivateController("Standard");
    engine::Runtime::Destroy(chisel);
    // A frame is run so that the destruction is carried out before the listeners are counted. From
    // here on only the InputManager is asked, as the pointers to the chisel's parts are no longer
    // valid.
    RunFrames(1);
    EXPECT_EQ(PressListeners(), 0u);
    EXPECT_EQ(Tap(), Names{});
}

} // namespace
} // namespace run
