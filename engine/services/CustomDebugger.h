#pragma once

#include "engine/core/TypeInfo.h"

#include <string>

namespace engine
{

class DebuggerScreen;

// Base of the in-app debugger's pages. Every concrete registered class derived from it (ENGINE_TYPE +
// ENGINE_REGISTER_TYPE, with a parameterless constructor) becomes one page of the debugger, created once at
// the debugger's first use and kept for the process.
class CustomDebugger
{
    ENGINE_ROOT_TYPE(CustomDebugger)
public:
    virtual ~CustomDebugger() = default;

    // True: the page's screen is built again each time it is shown; false: built once, at its first showing.
    virtual bool ReSetupScreenOnShown() const { return false; }
    // The page's name in the debugger's list.
    virtual std::string GetTitle() const = 0;
    // Pages are listed by ascending order index, then by title.
    virtual int GetOrderIndex() const { return 0; }
    // Fills the (empty) screen with the page's widgets.
    virtual void SetupScreen(DebuggerScreen& screen) = 0;
};

} // namespace engine
