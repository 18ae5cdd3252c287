#pragma once

namespace engine
{

// The windowed faces of the stand-in services: a full-screen panel over each interstitial or rewarded video
// (AdPanel), the privacy settings panel (PrivacyPanel) and, in debug builds, the in-app debugger
// (DebuggerPanel, opened and closed with F12). Headless runs install none of them. Main thread only.
class StandInPanels
{
public:
    // Installs the panels; called by the app once its window is open, before the SDK starts its services.
    static void Install();
    static void Uninstall();
    static bool IsInstalled();
};

} // namespace engine
