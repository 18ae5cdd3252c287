/*
 * Builds the privacy settings canvas and keeps it in step with the Privacy module, which owns the
 * flags and the open state. A click on a switch writes the changed state to Privacy and then
 * redraws the captions from it. The close button only closes the screen in Privacy; the panel
 * notices on its next Update and destroys its own object.
 */
#include "engine/services/PrivacyPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/services/PanelWidgets.h"
#include "engine/services/Privacy.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <array>
#include <fmt/format.h>

namespace engine
{

ENGINE_REGISTER_TYPE(PrivacyPanel, "engine.PrivacyPanel") {}

namespace
{
constexpr float kTitleSize = 80.0f;
constexpr float kLineSize = 50.0f;
constexpr PanelWidgets::RowLayout kRows{
    .firstRowTop = 0.8f, .rowHeight = 0.07f, .rowGap = 0.02f, .margin = 0.08f};

// Ties a switch to the flag it shows through a pointer to member, so reading and flipping need no
// case per switch.
struct SwitchInfo
{
    const char* caption;
    bool PrivacyState::*flag;
};
// Entries follow the order of PrivacyPanel::Switch, whose value is the index. A new switch needs
// an enumerator, an entry here and a higher kSwitchCount.
constexpr std::array<SwitchInfo, PrivacyPanel::kSwitchCount> kSwitches{{
    {"Personalised ads", &PrivacyState::adsConsent},
    {"Analytics", &PrivacyState::analyticsConsent},
    {"Do not sell my data", &PrivacyState::doNotSell},
}};

const SwitchInfo& InfoOf(PrivacyPanel::Switch which)
{
    return kSwitches[static_cast<std::size_t>(which)];
}

Handle<PrivacyPanel>& CurrentPanel()
{
    static Handle<PrivacyPanel> panel;
    return panel;
}
} // namespace

PrivacyPanel* PrivacyPanel::Open()
{
    return &PanelWidgets::OpenPanel(CurrentPanel(), "PrivacyPanel", kSortingOrder,
                                    [](PrivacyPanel& panel) { panel.Build(); });
}

PrivacyPanel* PrivacyPanel::Current()
{
    return PanelWidgets::LivePanel(CurrentPanel());
}

std::string PrivacyPanel::SwitchCaption(Switch which, const PrivacyState& state)
{
    const SwitchInfo& info = InfoOf(which);
    return fmt::format("{}: {}", info.caption, state.*info.flag ? "On" : "Off");
}

void PrivacyPanel::Flip(Switch which)
{
    // Current() gives a const reference, so a copy is changed and set back whole, which keeps the
    // other fields as they were. The captions are refreshed after Set because they read
    // Privacy::Current().
    PrivacyState state = Privacy::Current();
    bool& flag = state.*InfoOf(which).flag;
    flag = !flag;
    Privacy::Set(std::move(state));
    RefreshCaptions();
}

void PrivacyPanel::Build()
{
    Transform& root = GetGameObject().GetTransform();
    PanelWidgets::NewLabel(root, "Privacy settings", {0.1f, 0.84f}, {0.9f, 0.92f}, kTitleSize);
    std::size_t row = 0;
    for (int i = 0; i < kSwitchCount; ++i, ++row)
    {
        const auto which = static_cast<Switch>(i);
        const auto [min, max] = kRows.Row(row);
        // The click handler holds a handle, not `this`, and does nothing once the panel is gone.
        Handle<PrivacyPanel> self(this);
        // Buttons are added in Switch order, so an index in m_Switches is also the switch's value;
        // RefreshCaptions depends on that.
        m_Switches.emplace_back(&PanelWidgets::NewButton(root, SwitchCaption(which, Privacy::Current()), min,
                                                         max,
                                                         [self, which]
                                                         {
                                                             if (PrivacyPanel* panel = self.Get())
                                                                 panel->Flip(which);
                                                         }));
    }
    // The tracking and country lines are written once, here; RefreshCaptions touches only the
    // switches, so a later change to these two does not show on an open panel.
    const PrivacyState& state = Privacy::Current();
    const auto [trackingMin, trackingMax] = kRows.Row(row++);
    PanelWidgets::NewLabel(root, fmt::format("Tracking: {}", TrackingAuthorizationName(state.tracking)),
                           trackingMin, trackingMax, kLineSize);
    const auto [countryMin, countryMax] = kRows.Row(row++);
    PanelWidgets::NewLabel(root, fmt::format("Country: {}", state.countryCode), countryMin, countryMax,
                           kLineSize);
    // The switches take rows 0 to 2, tracking 3 and country 4, which leaves `row` at 5. Adding 1
    // puts the button on row 6 (0.19 to 0.26) with an empty row above it.
    const auto [closeMin, closeMax] = kRows.Row(row + 1);
    PanelWidgets::NewButton(root, "Close", closeMin, closeMax, [] { Privacy::CloseSettingsScreen(); });
}

void PrivacyPanel::RefreshCaptions()
{
    for (int i = 0; i < kSwitchCount; ++i)
        if (Button* button = m_Switches[static_cast<std::size_t>(i)].Get())
            if (Text* caption = PanelWidgets::CaptionOf(*button))
                caption->SetText(SwitchCaption(static_cast<Switch>(i), Privacy::Current()));
}

void PrivacyPanel::Update()
{
    // Polling the flag also covers a close made from elsewhere than the button. It means the
    // screen must be marked open in Privacy before the panel's first Update, or the panel is
    // destroyed at once.
    if (!Privacy::IsSettingsScreenOpen())
        Runtime::Destroy(&GetGameObject());
}

} // namespace engine
