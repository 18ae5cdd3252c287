#include "sdk/adnetwork/QelDebuggerScreen.h"

#include "engine/platform/Clipboard.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/SystemInfo.h"
#include "engine/services/Debugger.h"
#include "sdk/adnetwork/QelPreferences.h"
#include "sdk/adnetwork/QelSdkAndroid.h"
#include "tests/sdk/adnetwork/QelFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sdk::testing
{
namespace
{

using engine::DebuggerWidgetKind;
using engine::QelPluginStandIn;

class QelDebuggerScreenTest : public QelFixture
{
protected:
    void SetUp() override
    {
        QelFixture::SetUp();
        // Set after the base set-up, so that a reset made there cannot undo it.
        engine::SystemInfo::SetDebugBuild(true);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, so the flag is false again before the base tears
        // down.
        engine::SystemInfo::SetDebugBuild(false);
        QelFixture::TearDown();
    }

    // Opens the debugger on the ad network's page; null when it is not listed.
    static engine::DebuggerScreen* OpenPage()
    {
        if (!engine::Debugger::Open())
            return nullptr;
        const std::vector<engine::CustomDebugger*>& pages = engine::Debugger::Pages();
        // The page is recognised by the address of its static type object, so neither its title
        // nor its place in the list matters. If ShowPage refuses, the search goes on and ends in
        // null.
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (&pages[i]->GetType() == &QelDebuggerScreen::StaticType() && engine::Debugger::ShowPage(i))
                return engine::Debugger::CurrentScreen();
        return nullptr;
    }

    static bool ToggleValue(const engine::DebuggerScreen& screen, const char* title)
    {
        // A missing widget fails the test here and then reads as false, so a caller that expects
        // false cannot pass by accident.
        const engine::DebuggerWidget* widget = screen.Find(title);
        EXPECT_NE(widget, nullptr) << title;
        return widget && widget->isOn;
    }
};

TEST_F(QelDebuggerScreenTest, ThePageShowsTheStatusTheStoredFlagsAndTheCopyButtonInOrder)
{
    StartSdk();
    // The two flags get opposite values, so toggles wired to the wrong flag would show up. They
    // are stored before the page opens because it reads them while building its widgets.
    QelPreferences::SetTestAdsEnabled(true);
    QelPreferences::SetDebugModeEnabled(false);
    engine::DebuggerScreen* screen = OpenPage();
    ASSERT_NE(screen, nullptr);

    struct Expected
    {
        DebuggerWidgetKind kind;
        std::string title;
        std::string value;
        bool isOn;
    };
    // Positions count from 0 and include headings and labels: the toggle test below presses 3 for
    // test ads and 4 for debug mode, so a widget inserted above them shifts those numbers.
    const std::vector<Expected> expected{
        {DebuggerWidgetKind::Heading, "Status", "", false},
        {DebuggerWidgetKind::Label, "QEL Initialized", "Yes", false},
        {DebuggerWidgetKind::Heading, "Debug Settings", "", false},
        {DebuggerWidgetKind::Toggle, "Enable Test Ads", "", true},
        {DebuggerWidgetKind::Toggle, "Enable Debug Mode", "", false},
        {DebuggerWidgetKind::Button, "Copy Debug Info", "", false},
    };
    const std::vector<engine::DebuggerWidget>& widgets = screen->Widgets();
    // Fatal on purpose, as the loop indexes the widgets by the expected count.
    ASSERT_EQ(widgets.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(widgets[i].kind, expected[i].kind);
        EXPECT_EQ(widgets[i].title, expected[i].title);
        EXPECT_EQ(widgets[i].value, expected[i].value);
        EXPECT_EQ(widgets[i].isOn, expected[i].isOn);
    }
    const QelDebuggerScreen page;
    EXPECT_EQ(page.GetTitle(), "QEL Debugger");
    EXPECT_EQ(page.GetOrderIndex(), 0);
    EXPECT_TRUE(page.ReSetupScreenOnShown());
}

TEST_F(QelDebuggerScreenTest, TheTogglesStoreTheirFlagAndApplyItAtOnce)
{
    StartSdk();
    engine::DebuggerScreen* screen = OpenPage();
    ASSERT_NE(screen, nullptr);

    ASSERT_TRUE(engine::Debugger::Press(3));
    EXPECT_TRUE(QelPreferences::IsTestAdsEnabled());
    EXPECT_TRUE(QelPluginStandIn::IsTestMode());

    ASSERT_TRUE(engine::Debugger::Press(4));
    // The default of -1 tells a flag that was never written apart from a stored 0.
    EXPECT_EQ(engine::Preferences::GetInt("qel_debug_mode_enabled", -1), 1);
    EXPECT_TRUE(QelPluginStandIn::IsVerboseLogging());
    EXPECT_EQ(QelPluginStandIn::ExtraParameters().at(QelSdkAndroid::kDiagnosticSamplingKey), "100");

    ASSERT_TRUE(engine::Debugger::Press(4));
    // Switching off writes 0 and keeps the key; a deleted key would read as -1.
    EXPECT_EQ(engine::Preferences::GetInt("qel_debug_mode_enabled", -1), 0);
    EXPECT_FALSE(QelPluginStandIn::IsVerboseLogging());

    // Shown again, the page reads the stored flags.
    QelPreferences::SetTestAdsEnabled(false);
    // Leaving for the page list makes the page get shown anew. Test ads was on when the old
    // widgets were built or last pressed, so a reused screen would still read true.
    engine::Debugger::ShowPageList();
    screen = OpenPage();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(ToggleValue(*screen, QelDebuggerScreen::kTestAdsToggle));
    EXPECT_FALSE(ToggleValue(*screen, QelDebuggerScreen::kDebugModeToggle));
}

TEST_F(QelDebuggerScreenTest, CopyPutsThePlugInsDebugTextOnTheClipboard)
{
    StartSdk();
    engine::DebuggerScreen* screen = OpenPage();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->Press(QelDebuggerScreen::kCopyButton));
    EXPECT_EQ(engine::Clipboard::GetText(), QelPluginStandIn::DebugInfo());
    // Equality alone would also hold for two empty texts, so some real content is required too.
    EXPECT_NE(engine::Clipboard::GetText().find("initialized: yes"), std::string::npos);
}

TEST_F(QelDebuggerScreenTest, WithoutThePlugInTheStatusReadsNoAndCopyDoesNothing)
{
    // Removed before the start, because the client looks for the plug-in once per process.
    QelPluginStandIn::SetPresent(false);
    StartSdk();
    // A marker text: even copying an empty string would replace it.
    engine::Clipboard::SetText("kept");
    engine::DebuggerScreen* screen = OpenPage();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Find("QEL Initialized")->value, "No");
    ASSERT_TRUE(screen->Press(QelDebuggerScreen::kCopyButton));
    EXPECT_EQ(engine::Clipboard::GetText(), "kept");
    // The toggles still keep the flags for the next launch.
    ASSERT_TRUE(screen->Press(QelDebuggerScreen::kTestAdsToggle));
    EXPECT_TRUE(QelPreferences::IsTestAdsEnabled());
}

} // namespace
} // namespace sdk::testing
