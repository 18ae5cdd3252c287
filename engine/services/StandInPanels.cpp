/*
 * Connects service events to the panels that show them. Install subscribes to ad and debugger
 * events, adds a per-frame key check and sets the privacy presenter; Uninstall undoes all four
 * with the tokens kept in one shared object. The key changes Debugger's open state, and the panel
 * is opened from the resulting event.
 */
#include "engine/services/StandInPanels.h"

#include "engine/core/Event.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/services/AdPanel.h"
#include "engine/services/Ads.h"
#include "engine/services/Debugger.h"
#include "engine/services/DebuggerPanel.h"
#include "engine/services/Privacy.h"
#include "engine/services/PrivacyPanel.h"

namespace engine
{
namespace
{
constexpr KeyCode kDebuggerKey = KeyCode::F12;

struct PanelHooks
{
    bool installed = false;
    EventToken adEvents;
    EventToken debuggerChanged;
    HookToken debuggerKey;
};

PanelHooks& Hooks()
{
    static PanelHooks hooks;
    return hooks;
}

void OnAdEvent(const AdEvent& event)
{
    // Other ad kinds open no panel, even when shown.
    const bool fullScreen = event.ad == AdKind::Interstitial || event.ad == AdKind::RewardedVideo;
    if (event.kind == AdEventKind::Shown && fullScreen)
        AdPanel::Open();
}

// Reacts to opening alone; a change to closed does nothing here.
void OnDebuggerChanged()
{
    if (Debugger::IsOpen())
        DebuggerPanel::Open();
}

void ToggleDebuggerOnKey()
{
    if (!Input::GetKeyDown(kDebuggerKey))
        return;
    if (Debugger::IsOpen())
        Debugger::Close();
    else
        Debugger::Open();
}
} // namespace

void StandInPanels::Install()
{
    PanelHooks& hooks = Hooks();
    // A second pass would overwrite the tokens and leave the first subscriptions with nothing to
    // remove them by.
    if (hooks.installed)
        return;
    hooks.installed = true;
    hooks.adEvents = Ads::AdEvents.Subscribe(OnAdEvent);
    hooks.debuggerChanged = Debugger::Changed.Subscribe(OnDebuggerChanged);
    hooks.debuggerKey = Runtime::AddHook(FramePhase::AfterUpdate, ToggleDebuggerOnKey);
    Privacy::SetSettingsScreenPresenter([] { PrivacyPanel::Open(); });
}

void StandInPanels::Uninstall()
{
    PanelHooks& hooks = Hooks();
    if (!hooks.installed)
        return;
    Ads::AdEvents.Unsubscribe(hooks.adEvents);
    Debugger::Changed.Unsubscribe(hooks.debuggerChanged);
    Runtime::RemoveHook(hooks.debuggerKey);
    Privacy::SetSettingsScreenPresenter({});
    // Also clears `installed`, so Install can run again.
    hooks = {};
}

bool StandInPanels::IsInstalled()
{
    return Hooks().installed;
}

} // namespace engine
