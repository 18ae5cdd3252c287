#pragma once

#include "engine/core/Event.h"
#include "engine/services/CustomDebugger.h"
#include "engine/services/DebuggerScreen.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace engine
{

// The SDK's in-app debugger: a list of pages (one per CustomDebugger class in the program) and the screen of
// the page shown. It opens only in debug builds (SystemInfo::IsDebugBuild); a window draws it with the
// stand-in panels (F12 opens and closes it there). Main thread only.
class Debugger
{
public:
    // Opens the page list. False, and nothing opens, outside debug builds.
    static bool Open();
    static void Close();
    static bool IsOpen();

    // The pages in list order; created at the first call.
    static const std::vector<CustomDebugger*>& Pages();

    // Shows page `index` of Pages(): its screen is built at the first showing, and at every showing when the
    // page asks for it. False when the debugger is closed or the index is past the end.
    static bool ShowPage(std::size_t index);
    // Back to the page list.
    static void ShowPageList();
    // The index of the page shown; none on the page list.
    static std::optional<std::size_t> CurrentPageIndex();
    // The screen of the page shown; null on the page list or when closed.
    static DebuggerScreen* CurrentScreen();

    // Raised after the debugger opens, closes, changes page, or a widget of the page shown was pressed.
    static Event<> Changed;
    // Presses widget `index` of the page shown (see DebuggerScreen::Press), then raises Changed.
    static bool Press(std::size_t index);

    // Closes the debugger and drops the pages.
    static void ResetForTests();
};

} // namespace engine
