/*
 * Builds the ad network's debugger page and carries each switch change to three places: the page's
 * own field, the stored preferences and the running client.
 */
#include "sdk/adnetwork/QelDebuggerScreen.h"

#include "engine/platform/Clipboard.h"
#include "engine/services/DebuggerScreen.h"
#include "sdk/adnetwork/QelPreferences.h"
#include "sdk/adnetwork/QelSdk.h"

namespace sdk
{

ENGINE_REGISTER_TYPE(QelDebuggerScreen, "sdk.QelDebuggerScreen") {}

void QelDebuggerScreen::SetupScreen(engine::DebuggerScreen& screen)
{
    // Read before the toggles are added, because they take these fields as their starting values.
    m_IsTestAdsEnabled = QelPreferences::IsTestAdsEnabled();
    m_IsDebugModeEnabled = QelPreferences::IsDebugModeEnabled();
    screen.AddHeading("Status");
    screen.AddLabel("QEL Initialized", QelSdk::IsSdkInitialized() ? "Yes" : "No");
    screen.AddHeading("Debug Settings");
    // The page lives as long as the debugger keeps its pages, which outlives its screens.
    screen.AddToggle(kTestAdsToggle, m_IsTestAdsEnabled, [this](bool enabled) { OnTestAdsToggled(enabled); });
    screen.AddToggle(kDebugModeToggle, m_IsDebugModeEnabled,
                     [this](bool enabled) { OnDebugModeToggled(enabled); });
    screen.AddButton(kCopyButton, &QelDebuggerScreen::CopyDebugInfo);
}

void QelDebuggerScreen::OnTestAdsToggled(bool enabled)
{
    m_IsTestAdsEnabled = enabled;
    // Stored as well as sent: QelSdkBase::Initialize applies the stored flag at the next launch,
    // while the call below changes the running plug-in.
    QelPreferences::SetTestAdsEnabled(enabled);
    QelSdk::SetTestAdsEnabled(enabled);
}

void QelDebuggerScreen::OnDebugModeToggled(bool enabled)
{
    m_IsDebugModeEnabled = enabled;
    QelPreferences::SetDebugModeEnabled(enabled);
    QelSdk::SetDebugModeEnabled(enabled);
}

void QelDebuggerScreen::CopyDebugInfo()
{
    // Empty text also stands for a missing plug-in or a failed call; the clipboard then keeps what
    // it held.
    const std::string text = QelSdk::LogSdkDebugInfo();
    if (!text.empty())
        engine::Clipboard::SetText(text);
}

} // namespace sdk
