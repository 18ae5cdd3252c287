#pragma once

#include "engine/services/CustomDebugger.h"

namespace sdk
{

// The in-app debugger's page of the in-house ad network: whether the plug-in is initialised, switches for
// test ads and verbose debug mode (kept across launches by QelPreferences and applied at once through
// QelSdk), and a button that copies the plug-in's debug text to the clipboard. Rebuilt at every showing, so
// the switches always show the stored flags.
class QelDebuggerScreen : public engine::CustomDebugger
{
    ENGINE_TYPE(QelDebuggerScreen, engine::CustomDebugger)
public:
    static constexpr const char* kTestAdsToggle = "Enable Test Ads";
    static constexpr const char* kDebugModeToggle = "Enable Debug Mode";
    static constexpr const char* kCopyButton = "Copy Debug Info";

    bool ReSetupScreenOnShown() const override { return true; }
    std::string GetTitle() const override { return "QEL Debugger"; }
    int GetOrderIndex() const override { return 0; }
    // Heading "Status", label "QEL Initialized" ("Yes"/"No"), heading "Debug Settings", the two toggles and
    // the copy button.
    void SetupScreen(engine::DebuggerScreen& screen) override;

    // The values the toggles show, as read from the preferences at the last build and changed since.
    bool IsTestAdsEnabled() const { return m_IsTestAdsEnabled; }
    bool IsDebugModeEnabled() const { return m_IsDebugModeEnabled; }

private:
    void OnTestAdsToggled(bool enabled);
    void OnDebugModeToggled(bool enabled);
    static void CopyDebugInfo();

    bool m_IsTestAdsEnabled = false;
    bool m_IsDebugModeEnabled = false;
};

} // namespace sdk
