#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <string>
#include <vector>

namespace engine
{

class Button;
struct PrivacyState;

// The windowed privacy settings screen of the consent stand-in: switches for personalised ads, analytics and
// "do not sell", the tracking status and the country, and a close button that ends the screen
// (Privacy::CloseSettingsScreen). The switches change the consent flags for this run only. The canvas goes
// away once the screen has closed.
class PrivacyPanel : public Component
{
    ENGINE_TYPE(PrivacyPanel, Component)
public:
    static constexpr int kSortingOrder = 30010;

    // Builds the panel (or returns the one up).
    static PrivacyPanel* Open();
    static PrivacyPanel* Current();

    // The switches in screen order; a click flips the flag it shows.
    enum class Switch
    {
        PersonalisedAds,
        Analytics,
        DoNotSell,
    };
    static constexpr int kSwitchCount = 3;
    // "Personalised ads: On", ...
    static std::string SwitchCaption(Switch which, const PrivacyState& state);
    // Flips one flag of Privacy::Current() and refreshes the captions.
    void Flip(Switch which);

    void Update() override;

private:
    void Build();
    void RefreshCaptions();

    std::vector<Handle<Button>> m_Switches; // by Switch
};

} // namespace engine
