#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine
{

// The advertising-identifier authorisation status the privacy module reports.
enum class TrackingAuthorization
{
    NotDetermined,
    Restricted,
    Denied,
    Authorized,
};
// "NotDetermined", "Restricted", "Denied", "Authorized".
std::string_view TrackingAuthorizationName(TrackingAuthorization status);
// Parses one of those names (exactly); false for anything else.
bool ParseTrackingAuthorization(std::string_view name, TrackingAuthorization& out);

// What the consent module knows about the player, as the services file sets it.
struct PrivacyState
{
    bool adsConsent = true;
    bool analyticsConsent = true;
    bool doNotSell = false;
    bool embargoCountry = false;
    bool analyticsEnforcement = false;
    std::string countryCode = "US";
    TrackingAuthorization tracking = TrackingAuthorization::NotDetermined;
};

// Stand-in for the consent module: the consent flags, the tracking status and the privacy settings screen.
// Without a presenter (headless) the screen opens and closes again on the next frame; with one (the windowed
// panel, see StandInPanels) it stays open until CloseSettingsScreen. Main thread only.
class Privacy
{
public:
    static const PrivacyState& Current();
    static void Set(PrivacyState state);

    // Opens the settings screen; `onClosed` (may be empty) runs when it closes. A second call while it is
    // open replaces the pending action.
    static void ShowSettingsScreen(std::function<void()> onClosed);
    static bool IsSettingsScreenOpen();
    // Closes the screen (nothing when it is closed) and runs the pending action.
    static void CloseSettingsScreen();
    // Called each time the screen opens, to show it; it must end with CloseSettingsScreen. Empty: none.
    static void SetSettingsScreenPresenter(std::function<void()> presenter);
    // How often the screen has been opened since start-up.
    static int SettingsScreenOpenCount();

    static void ResetForTests();
};

} // namespace engine
