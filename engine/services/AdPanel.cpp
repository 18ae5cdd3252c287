/*
 * Shows a panel over the ad on screen and keeps it in step with that ad. Build makes the labels
 * and the close button from a snapshot, and Update takes a fresh snapshot each frame to rewrite
 * the two changing lines or to remove the panel when no ad is left. The panel keeps no timing of
 * its own: Ads decides when an ad ends.
 */
#include "engine/services/AdPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/services/Ads.h"
#include "engine/services/PanelWidgets.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <fmt/format.h>

namespace engine
{

ENGINE_REGISTER_TYPE(AdPanel, "engine.AdPanel") {}

namespace
{
constexpr float kTitleSize = 90.0f;
constexpr float kLineSize = 54.0f;
constexpr double kTimeEpsilon = 1e-9;

Handle<AdPanel>& CurrentPanel()
{
    static Handle<AdPanel> panel;
    return panel;
}

std::string KindLine(const AdOnScreen& ad)
{
    const char* kind = ad.kind == AdKind::RewardedVideo ? "Rewarded video" : "Interstitial";
    return ad.placement.empty() ? kind : fmt::format("{} - {}", kind, ad.placement);
}
} // namespace

AdPanel* AdPanel::Open()
{
    const std::optional<AdOnScreen> ad = Ads::OnScreen();
    if (!ad)
        return Current();
    return &PanelWidgets::OpenPanel(CurrentPanel(), "AdPanel", kSortingOrder,
                                    [&](AdPanel& panel) { panel.Build(*ad); });
}

AdPanel* AdPanel::Current()
{
    return PanelWidgets::LivePanel(CurrentPanel());
}

std::string AdPanel::CountdownText(const AdOnScreen& ad)
{
    const double left = ad.seconds - ad.elapsed;
    if (ad.closeRequested || left <= kTimeEpsilon)
        return "Closing";
    // Without the epsilon, rounding noise such as 3.0000000001 s would show as 4. With it that
    // shows 3, and 2.4 s left also shows 3.
    const int seconds = static_cast<int>(std::ceil(left - kTimeEpsilon));
    return fmt::format("{} in {} s", ad.kind == AdKind::RewardedVideo ? "Reward" : "Ends", seconds);
}

void AdPanel::Build(const AdOnScreen& ad)
{
    Transform& root = GetGameObject().GetTransform();
    PanelWidgets::NewLabel(root, "Advertisement", {0.1f, 0.6f}, {0.9f, 0.7f}, kTitleSize);
    m_KindLine = &PanelWidgets::NewLabel(root, KindLine(ad), {0.1f, 0.52f}, {0.9f, 0.58f}, kLineSize);
    m_Countdown = &PanelWidgets::NewLabel(root, CountdownText(ad), {0.1f, 0.42f}, {0.9f, 0.48f}, kLineSize);
    // The button only asks for the close. The panel stays, reading "Closing", until Ads has
    // finished the ad and Update finds none.
    PanelWidgets::NewButton(root, "Close", {0.72f, 0.9f}, {0.95f, 0.96f}, [] { Ads::CloseShowing(); });
}

void AdPanel::Update()
{
    const std::optional<AdOnScreen> ad = Ads::OnScreen();
    if (!ad)
    {
        Runtime::Destroy(&GetGameObject());
        return;
    }
    // The completion of one ad may show the next one under the same panel.
    if (Text* kindLine = m_KindLine.Get())
        kindLine->SetText(KindLine(*ad));
    // Read through a handle and tested, since a label can be gone before the panel is.
    if (Text* countdown = m_Countdown.Get())
        countdown->SetText(CountdownText(*ad));
}

} // namespace engine
