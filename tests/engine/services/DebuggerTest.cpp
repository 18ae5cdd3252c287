/*
 * Exercises the debug pages through three page classes registered by this program. Debugger
 * creates the pages from the registered types, sorts them, and asks a page to fill a
 * DebuggerScreen when it is shown; the tests then press widgets by index. The page callbacks write
 * to the global counters, which is how a test sees how often a screen was built and what a press
 * did. The fixture also counts Debugger::Changed events, so refused calls can be told from those
 * that acted.
 */
#include "engine/services/Debugger.h"
#include "engine/core/TestReset.h"
#include "engine/platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace engine
{
namespace
{
// Pages of this test program. Their screens record how often they were built.
int g_StaticBuilds = 0;
// Shared by LiveTestPage and AnotherLivePage, which inherits SetupScreen, so a test that counts
// builds shows just one of the two.
int g_LiveBuilds = 0;
// The states handed to the toggle's callback, in order of the presses.
std::vector<bool> g_Toggled;
int g_Pressed = 0;

class StaticTestPage : public CustomDebugger
{
    ENGINE_TYPE(StaticTestPage, CustomDebugger)
public:
    std::string GetTitle() const override { return "Static"; }
    int GetOrderIndex() const override { return 5; }
    void SetupScreen(DebuggerScreen& screen) override
    {
        ++g_StaticBuilds;
        screen.AddHeading("Status");
        screen.AddLabel("Built", std::to_string(g_StaticBuilds));
        // The toggle starts on, so the first press delivers false and the second true.
        screen.AddToggle("Switch", true, [](bool on) { g_Toggled.push_back(on); });
        screen.AddButton("Act", [] { ++g_Pressed; });
    }
};
ENGINE_REGISTER_TYPE(StaticTestPage, "engine.StaticTestPage") {}

class LiveTestPage : public CustomDebugger
{
    ENGINE_TYPE(LiveTestPage, CustomDebugger)
public:
    // Asks for a rebuild at each showing. StaticTestPage leaves the default, which builds once.
    bool ReSetupScreenOnShown() const override { return true; }
    std::string GetTitle() const override { return "Live"; }
    int GetOrderIndex() const override { return 0; }
    void SetupScreen(DebuggerScreen& screen) override
    {
        ++g_LiveBuilds;
        screen.AddLabel("Built", std::to_string(g_LiveBuilds));
    }
};
ENGINE_REGISTER_TYPE(LiveTestPage, "engine.LiveTestPage") {}

// Listed with LiveTestPage's order index: ties are ordered by title.
class AnotherLivePage : public LiveTestPage
{
    ENGINE_TYPE(AnotherLivePage, LiveTestPage)
public:
    std::string GetTitle() const override { return "Another"; }
};
ENGINE_REGISTER_TYPE(AnotherLivePage, "engine.AnotherLivePage") {}

class DebuggerTest : public ::testing::Test
{
protected:
    // The counters are globals and outlive a test, so they are cleared here. The debug flag is set
    // because Debugger::Open refuses to open without it.
    void SetUp() override
    {
        ResetAllForTests();
        SystemInfo::SetDebugBuild(true);
        g_StaticBuilds = g_LiveBuilds = g_Pressed = 0;
        g_Toggled.clear();
        m_Changes = 0;
        m_Token = Debugger::Changed.Subscribe([this] { ++m_Changes; });
    }
    void TearDown() override
    {
        ResetAllForTests();
        SystemInfo::SetDebugBuild(false);
    }

    static std::vector<std::string> Titles()
    {
        std::vector<std::string> titles;
        for (const CustomDebugger* page : Debugger::Pages())
            titles.push_back(page->GetTitle());
        return titles;
    }
    // Gives the page's position in Debugger::Pages, which other registered pages can shift. An
    // unknown title gives the number of pages, an index that ShowPage refuses.
    static std::size_t IndexOf(const std::string& title)
    {
        const std::vector<std::string> titles = Titles();
        return static_cast<std::size_t>(std::find(titles.begin(), titles.end(), title) - titles.begin());
    }

    int m_Changes = 0;
    EventToken m_Token;
};

TEST_F(DebuggerTest, EveryPageClassIsListedOnceByOrderIndexThenTitle)
{
    // Other test files of this program add pages of their own.
    std::vector<std::string> ours;
    for (const std::string& title : Titles())
        if (title == "Another" || title == "Live" || title == "Static")
            ours.push_back(title);
    // Another and Live share index 0 and are ordered by title. Static has index 5 and comes last.
    EXPECT_EQ(ours, (std::vector<std::string>{"Another", "Live", "Static"}));
    // Compares pointers, so a page that was created again on opening would fail even with the same
    // title.
    const std::vector<CustomDebugger*> before = Debugger::Pages();
    ASSERT_TRUE(Debugger::Open());
    EXPECT_EQ(Debugger::Pages(), before) << "pages are created once and kept";
}

TEST_F(DebuggerTest, OpensOnlyInDebugBuilds)
{
#ifndef CHISELRUN_DEBUG_BUILD
    // Skipped when CHISELRUN_DEBUG_BUILD is defined, so the refusal is tested just in builds
    // without it.
    SystemInfo::SetDebugBuild(false);
    EXPECT_FALSE(Debugger::Open());
    EXPECT_FALSE(Debugger::IsOpen());
    EXPECT_FALSE(Debugger::ShowPage(0));
    EXPECT_EQ(m_Changes, 0);
    SystemInfo::SetDebugBuild(true);
#endif
    EXPECT_TRUE(Debugger::Open());
    EXPECT_TRUE(Debugger::IsOpen());
    EXPECT_EQ(Debugger::CurrentScreen(), nullptr) << "it opens on the page list";
    Debugger::Close();
    EXPECT_FALSE(Debugger::IsOpen());
    // One change for opening and one for closing. Refused calls raise none.
    EXPECT_EQ(m_Changes, 2);
}

TEST_F(DebuggerTest, AScreenIsBuiltOnceUnlessThePageAsksForEveryShowing)
{
    ASSERT_TRUE(Debugger::Open());
    for (int showing = 0; showing < 3; ++showing)
    {
        // Both pages are shown three times with the list in between: the static one keeps its
        // first screen, the live one is built anew each time.
        ASSERT_TRUE(Debugger::ShowPage(IndexOf("Static")));
        ASSERT_TRUE(Debugger::ShowPage(IndexOf("Live")));
        Debugger::ShowPageList();
    }
    EXPECT_EQ(g_StaticBuilds, 1);
    EXPECT_EQ(g_LiveBuilds, 3);

    ASSERT_TRUE(Debugger::ShowPage(IndexOf("Live")));
    ASSERT_NE(Debugger::CurrentScreen(), nullptr);
    // This is the fourth build of the live page. Had the rebuild appended to the old screen, it
    // would hold more than one label.
    EXPECT_EQ(Debugger::CurrentScreen()->Widgets().size(), 1u) << "a rebuilt screen starts empty";
    EXPECT_FALSE(Debugger::ShowPage(Debugger::Pages().size()));
    EXPECT_EQ(Debugger::CurrentPageIndex(), IndexOf("Live")) << "a bad index leaves the page shown";
}

TEST_F(DebuggerTest, PressingActsOnButtonsAndTogglesOnly)
{
    ASSERT_TRUE(Debugger::Open());
    ASSERT_TRUE(Debugger::ShowPage(IndexOf("Static")));
    const int changesBefore = m_Changes;

    // Indices follow the order in which SetupScreen adds widgets: 0 heading, 1 label, 2 toggle, 3
    // button.
    EXPECT_FALSE(Debugger::Press(0)) << "heading";
    EXPECT_FALSE(Debugger::Press(1)) << "label";
    EXPECT_TRUE(Debugger::Press(2));
    EXPECT_TRUE(Debugger::Press(2));
    EXPECT_TRUE(Debugger::Press(3));
    EXPECT_FALSE(Debugger::Press(4)) << "past the end";

    EXPECT_EQ(g_Toggled, (std::vector<bool>{false, true}));
    EXPECT_EQ(g_Pressed, 1);
    // Two presses bring the toggle from on to off and back to on.
    EXPECT_TRUE(Debugger::CurrentScreen()->Find("Switch")->isOn);
    // Two toggle presses and one button press make three; the presses on the heading, the label
    // and past the end add nothing.
    EXPECT_EQ(m_Changes - changesBefore, 3) << "one change per press that acted";
}

TEST(DebuggerScreenTest, WidgetsKeepTheirOrderAndContent)
{
    DebuggerScreen screen;
    screen.AddHeading("Status");
    screen.AddLabel("Initialized", "No");
    screen.AddToggle("Test ads", false, {});
    screen.AddButton("Copy", {});
    ASSERT_EQ(screen.Widgets().size(), 4u);
    EXPECT_EQ(screen.Widgets()[1].kind, DebuggerWidgetKind::Label);
    EXPECT_EQ(screen.Widgets()[1].value, "No");
    // A screen also works without the Debugger, and here Press finds the widget by its caption.
    // The toggle flips even though it has no callback to tell.
    EXPECT_TRUE(screen.Press("Test ads")) << "an empty callback is allowed";
    EXPECT_TRUE(screen.Widgets()[2].isOn);
    EXPECT_TRUE(screen.Press("Copy"));
    EXPECT_FALSE(screen.Press("Missing"));
}

} // namespace
} // namespace engine
