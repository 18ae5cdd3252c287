/*
 * Fills and works the widget column of one debugger page. Each Add call appends a widget and sets
 * just the fields its kind uses, leaving the rest at their defaults. A press by title goes through
 * Find and then the press by index, which runs the widget's callback before it returns.
 */
#include "engine/services/DebuggerScreen.h"

#include <algorithm>
#include <utility>

namespace engine
{

void DebuggerScreen::AddHeading(std::string text)
{
    m_Widgets.push_back({.kind = DebuggerWidgetKind::Heading, .title = std::move(text)});
}

void DebuggerScreen::AddLabel(std::string title, std::string value)
{
    m_Widgets.push_back(
        {.kind = DebuggerWidgetKind::Label, .title = std::move(title), .value = std::move(value)});
}

void DebuggerScreen::AddButton(std::string title, std::function<void()> action)
{
    m_Widgets.push_back(
        {.kind = DebuggerWidgetKind::Button, .title = std::move(title), .onPressed = std::move(action)});
}

void DebuggerScreen::AddToggle(std::string title, bool initialValue, std::function<void(bool)> onChanged)
{
    m_Widgets.push_back({.kind = DebuggerWidgetKind::Toggle,
                         .title = std::move(title),
                         .isOn = initialValue,
                         .onChanged = std::move(onChanged)});
}

// Searches from the front, so the first of several equal titles wins. The pointer leads into the
// vector: adding a widget or clearing the screen can invalidate it.
const DebuggerWidget* DebuggerScreen::Find(const std::string& title) const
{
    auto it = std::find_if(m_Widgets.begin(), m_Widgets.end(),
                           [&](const DebuggerWidget& widget) { return widget.title == title; });
    return it == m_Widgets.end() ? nullptr : &*it;
}

bool DebuggerScreen::Press(std::size_t index)
{
    if (index >= m_Widgets.size())
        return false;
    DebuggerWidget& widget = m_Widgets[index];
    switch (widget.kind)
    {
    case DebuggerWidgetKind::Button:
    {
        // A copy: the action may rebuild this screen.
        std::function<void()> action = widget.onPressed;
        // Calling an empty std::function would throw, so a button without an action does nothing
        // here, yet the press still counts.
        if (action)
            action();
        return true;
    }
    case DebuggerWidgetKind::Toggle:
    {
        // The flip is stored before the callback runs, so a callback that reads this screen sees
        // the new value. Callback and value are copied to locals first, because a callback that
        // rebuilds the screen leaves `widget` dangling.
        widget.isOn = !widget.isOn;
        std::function<void(bool)> onChanged = widget.onChanged;
        const bool isOn = widget.isOn;
        if (onChanged)
            onChanged(isOn);
        return true;
    }
    case DebuggerWidgetKind::Heading:
    case DebuggerWidgetKind::Label:
        return false;
    }
    return false;
}

bool DebuggerScreen::Press(const std::string& title)
{
    const DebuggerWidget* widget = Find(title);
    // Vector elements are contiguous, so the distance from the start is the index: the third
    // widget gives 2. If the first match is a heading, the result is false even when a later
    // button has the same title.
    return widget && Press(static_cast<std::size_t>(widget - m_Widgets.data()));
}

} // namespace engine
