/*
 * Drives a button with simulated taps and presses, then checks what it calls and how it looks. The
 * fixture puts an image, a button and an action component on one object. Actions and listeners
 * append to a shared trace, which the tests compare with the calls they expect. Tint checks read
 * the colour back from the image, because the button shows its state there.
 */
#include "engine/ui/Button.h"

#include "engine/core/FieldCodecs.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine
{
namespace
{

// Shared by the tests in the process, so SetUp clears it before each one.
std::vector<std::string> g_Calls;

// The methods a button calls from data.
class MenuActions : public Component
{
    ENGINE_TYPE(MenuActions, Component)
public:
    void Play() { g_Calls.push_back(GetName() + ".Play"); }
    void Level(int level) { g_Calls.push_back(GetName() + ".Level(" + std::to_string(level) + ")"); }
};
ENGINE_REGISTER_TYPE(MenuActions, "tests.ui.MenuActions")
{
    // These names are the strings passed to AddCall, so renaming one here breaks the bindings made
    // in the tests below.
    type.Method("Play", &MenuActions::Play).Method("Level", &MenuActions::Level);
}

class ButtonTest : public testing::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        g_Calls.clear();
        Canvas& canvas = MakeCanvas();
        // Centred on the 1080 x 1920 screen, the box spans x 390..690 and y 900..1020, so a tap at
        // (540, 960) lands in its middle.
        m_Image = &MakeImage("Button", canvas.GetRectTransform(), {.size = {300, 120}});
        m_Button = m_Image->GetGameObject().AddComponent<Button>();
        m_Actions = m_Image->GetGameObject().AddComponent<MenuActions>();
    }

    UiImage* m_Image = nullptr;
    Button* m_Button = nullptr;
    MenuActions* m_Actions = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(ButtonTest, AClickRunsTheDataCallsInOrderThenTheCodeListeners)
{
    m_Button->OnClick().AddCall(*m_Actions, "Level", 3);
    // The target can also be a whole object: the call then reaches the component on it that has
    // the method.
    m_Button->OnClick().AddCall(m_Image->GetGameObject(), "Play");
    m_Button->OnClick().AddListener([] { g_Calls.emplace_back("listener"); });
    Tap(540, 960);
    EXPECT_EQ(g_Calls, (Calls{"Button.Level(3)", "Button.Play", "listener"}));
}

TEST_F(ButtonTest, ListenersCanBeRemovedAndReplaced)
{
    ListenerToken first = m_Button->OnClick().AddListener([] { g_Calls.emplace_back("first"); });
    m_Button->OnClick().AddListener([] { g_Calls.emplace_back("second"); });
    m_Button->OnClick().RemoveListener(first);
    Tap(540, 960);
    EXPECT_EQ(g_Calls, Calls{"second"});

    g_Calls.clear();
    m_Button->OnClick().RemoveAllListeners();
    m_Button->OnClick().AddListener([] { g_Calls.emplace_back("replacement"); });
    Tap(540, 960);
    EXPECT_EQ(g_Calls, Calls{"replacement"});
}

TEST_F(ButtonTest, NotInteractableItSwallowsTheClickAndDoesNothing)
{
    m_Button->OnClick().AddListener([] { g_Calls.emplace_back("clicked"); });
    m_Button->SetInteractable(false);
    Tap(540, 960);
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_EQ(m_Image->GetTint(), m_Button->GetColors().disabled);

    // The button's own flag goes back on first, so the next tap tests the group alone.
    m_Button->SetInteractable(true);
    CanvasGroup& group = *m_Image->GetGameObject().AddComponent<CanvasGroup>();
    group.SetInteractable(false);
    Tap(540, 960);
    EXPECT_TRUE(g_Calls.empty());

    group.SetInteractable(true);
    Tap(540, 960);
    EXPECT_EQ(g_Calls, Calls{"clicked"});
}

TEST_F(ButtonTest, ThePressedLookLastsWhileThePressIsHeld)
{
    EXPECT_EQ(m_Image->GetTint(), m_Button->GetColors().normal);
    Press(540, 960);
    RunFrames(1);
    EXPECT_TRUE(m_Button->IsPressed());
    EXPECT_EQ(m_Image->GetTint(), m_Button->GetColors().pressed);
    // The tint has to reach the vertices too, not just the image's getter.
    const CanvasMesh& mesh = m_Image->GetGameObject().GetComponentInParent<Canvas>()->BuildMesh();
    EXPECT_FLOAT_EQ(mesh.Vertices()[0].color.r, m_Button->GetColors().pressed.r);

    Move(10, 10);
    RunFrames(1);
    EXPECT_TRUE(m_Button->IsPressed()); // still held, elsewhere
    Release(10, 10);
    RunFrames(1);
    EXPECT_FALSE(m_Button->IsPressed());
    EXPECT_EQ(m_Image->GetTint(), m_Button->GetColors().normal);
}

TEST_F(ButtonTest, ClicksBoundInATemplateReachTheClonesObjects)
{
    GameObject& menu = GameObject::CreateTemplate("Menu", RectTransform::StaticType());
    menu.AddComponent<Canvas>();
    GameObject& play = GameObject::Create("Play", &menu.GetTransform(), RectTransform::StaticType());
    play.AddComponent<UiImage>();
    Button& button = *play.AddComponent<Button>();
    MenuActions& actions = *menu.AddComponent<MenuActions>();
    button.OnClick().AddCall(actions, "Play");

    // The fixture's button covers the same point and would compete with the clone for the tap.
    m_Image->GetGameObject().SetActive(false);
    GameObject& copy = Runtime::Instantiate(menu);
    Tap(540, 960);
    ASSERT_EQ(g_Calls.size(), 1u);
    // The call was bound to the template's component; the traced name shows that the clone's
    // button calls the clone's own component.
    EXPECT_EQ(g_Calls[0], copy.GetName() + ".Play");
}

} // namespace
} // namespace engine
