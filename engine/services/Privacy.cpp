/*
 * Holds the consent state and the settings screen's open flag in one object created at first use.
 * Showing the screen sets the flag, then either calls the presenter or posts the closing for the
 * next frame. Closing clears the flag and runs the stored action.
 */
#include "engine/services/Privacy.h"

#include "engine/core/Log.h"
#include "engine/services/MainThreadDispatcher.h"

#include <array>
#include <utility>

namespace engine
{
namespace
{
// Kept in enumerator order: a status is used as an index here, and parsing casts the index back,
// so 2 is "Denied" both ways.
constexpr std::array kTrackingNames{"NotDetermined", "Restricted", "Denied", "Authorized"};

struct PrivacyModule
{
    PrivacyState state;
    bool screenOpen = false;
    int openCount = 0;
    std::function<void()> onClosed;
    std::function<void()> presenter;
};

PrivacyModule& Module()
{
    static PrivacyModule module;
    return module;
}

} // namespace

std::string_view TrackingAuthorizationName(TrackingAuthorization status)
{
    return kTrackingNames[static_cast<std::size_t>(status)];
}

bool ParseTrackingAuthorization(std::string_view name, TrackingAuthorization& out)
{
    for (std::size_t i = 0; i < kTrackingNames.size(); ++i)
        if (name == kTrackingNames[i])
        {
            out = static_cast<TrackingAuthorization>(i);
            return true;
        }
    return false;
}

const PrivacyState& Privacy::Current()
{
    return Module().state;
}

void Privacy::Set(PrivacyState state)
{
    Module().state = std::move(state);
}

void Privacy::ShowSettingsScreen(std::function<void()> onClosed)
{
    PrivacyModule& m = Module();
    // Stored before the open check, so a call while the screen is up still replaces the action,
    // without counting another opening or calling the presenter again.
    m.onClosed = std::move(onClosed);
    if (m.screenOpen)
        return;
    m.screenOpen = true;
    ++m.openCount;
    Log::Info("privacy: settings screen opened");
    if (m.presenter)
        m.presenter();
    else
        MainThreadDispatcher::Post(CloseSettingsScreen);
}

void Privacy::CloseSettingsScreen()
{
    PrivacyModule& m = Module();
    if (!m.screenOpen)
        return;
    // The flag is cleared and the action taken out before it runs. The action can then open the
    // screen again with a new action, which is kept for the next close.
    m.screenOpen = false;
    std::function<void()> onClosed = std::exchange(m.onClosed, {});
    if (onClosed)
        onClosed();
}

void Privacy::SetSettingsScreenPresenter(std::function<void()> presenter)
{
    Module().presenter = std::move(presenter);
}

bool Privacy::IsSettingsScreenOpen()
{
    return Module().screenOpen;
}

int Privacy::SettingsScreenOpenCount()
{
    return Module().openCount;
}

void Privacy::ResetForTests()
{
    Module() = {};
}

} // namespace engine
