/*
 * Keeps the debugger's open flag, pages, screens and current page in one static state and does no
 * drawing itself. Pages are created once from the type registry, while their screens are filled
 * when shown. Methods that change what is visible update the state first and raise Changed last,
 * so listeners that read the state back see the finished change.
 */
#include "engine/services/Debugger.h"

#include "engine/core/Log.h"
#include "engine/platform/SystemInfo.h"

#include <algorithm>
#include <map>
#include <memory>

namespace engine
{

Event<> Debugger::Changed;

namespace
{
// ownedPages holds the objects in creation order; pages points to the same objects in list order.
// An index into pages also selects the entry in screens and screenBuilt, so those three must keep
// the same size and order.
struct DebuggerState
{
    bool open = false;
    bool pagesCreated = false;
    std::vector<std::unique_ptr<CustomDebugger>> ownedPages;
    std::vector<CustomDebugger*> pages;
    std::vector<DebuggerScreen> screens; // by page index
    std::vector<bool> screenBuilt;       // by page index
    std::optional<std::size_t> current;
};

DebuggerState& State()
{
    static DebuggerState state;
    return state;
}

bool ListsBefore(const CustomDebugger* a, const CustomDebugger* b)
{
    if (a->GetOrderIndex() != b->GetOrderIndex())
        return a->GetOrderIndex() < b->GetOrderIndex();
    return a->GetTitle() < b->GetTitle();
}

void CreatePages()
{
    DebuggerState& s = State();
    s.pagesCreated = true;
    for (const TypeInfo* type : TypeRegistry::ConcreteTypesAssignableTo(CustomDebugger::StaticType()))
    {
        std::unique_ptr<CustomDebugger> page = type->Create<CustomDebugger>();
        if (!page)
        {
            Log::Error("debugger: page class {} has no parameterless constructor", type->FullName());
            continue;
        }
        s.pages.push_back(page.get());
        s.ownedPages.push_back(std::move(page));
    }
    // Pages equal in both order index and title keep the registry's order.
    std::stable_sort(s.pages.begin(), s.pages.end(), ListsBefore);
    // Sized only after failed pages are skipped and the rest sorted. The vector is not resized
    // again until a reset, so pointers from CurrentScreen stay valid while pages change.
    s.screens.resize(s.pages.size());
    s.screenBuilt.assign(s.pages.size(), false);
}

void BuildScreenIfNeeded(std::size_t index)
{
    DebuggerState& s = State();
    CustomDebugger& page = *s.pages[index];
    if (s.screenBuilt[index] && !page.ReSetupScreenOnShown())
        return;
    // Cleared first because SetupScreen expects an empty screen; a rebuilt page would otherwise
    // add its widgets a second time.
    s.screens[index].Clear();
    page.SetupScreen(s.screens[index]);
    s.screenBuilt[index] = true;
}
} // namespace

bool Debugger::Open()
{
    if (!SystemInfo::IsDebugBuild())
        return false;
    DebuggerState& s = State();
    // Opening twice keeps the page being shown and raises nothing.
    if (s.open)
        return true;
    s.open = true;
    s.current.reset();
    // Called for its side effect: the pages exist before listeners hear of the opening.
    Pages();
    Changed.Raise();
    return true;
}

void Debugger::Close()
{
    DebuggerState& s = State();
    if (!s.open)
        return;
    s.open = false;
    s.current.reset();
    Changed.Raise();
}

bool Debugger::IsOpen()
{
    return State().open;
}

const std::vector<CustomDebugger*>& Debugger::Pages()
{
    if (!State().pagesCreated)
        CreatePages();
    return State().pages;
}

bool Debugger::ShowPage(std::size_t index)
{
    DebuggerState& s = State();
    if (!s.open || index >= Pages().size())
        return false;
    // The screen is built before the page becomes current, so CurrentScreen does not hand out a
    // page that is still being filled.
    BuildScreenIfNeeded(index);
    s.current = index;
    Changed.Raise();
    return true;
}

void Debugger::ShowPageList()
{
    DebuggerState& s = State();
    if (!s.open || !s.current)
        return;
    s.current.reset();
    Changed.Raise();
}

std::optional<std::size_t> Debugger::CurrentPageIndex()
{
    return State().current;
}

DebuggerScreen* Debugger::CurrentScreen()
{
    DebuggerState& s = State();
    if (!s.open || !s.current)
        return nullptr;
    return &s.screens[*s.current];
}

bool Debugger::Press(std::size_t index)
{
    DebuggerScreen* screen = CurrentScreen();
    if (!screen || !screen->Press(index))
        return false;
    Changed.Raise();
    return true;
}

void Debugger::ResetForTests()
{
    // Destroys the pages, so pointers taken from Pages() or CurrentScreen() must not be used
    // afterwards.
    State() = {};
    Changed.Clear();
}

} // namespace engine
