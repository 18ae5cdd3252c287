#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine
{

enum class DebuggerWidgetKind
{
    Heading, // a section title
    Label,   // a title and its value
    Button,  // runs its action when pressed
    Toggle,  // an on/off switch that reports each new value
};

struct DebuggerWidget
{
    DebuggerWidgetKind kind = DebuggerWidgetKind::Heading;
    std::string title = {};
    std::string value = {};                   // labels only
    bool isOn = false;                        // toggles only: the value shown now
    std::function<void()> onPressed = {};     // buttons only; may be empty
    std::function<void(bool)> onChanged = {}; // toggles only; may be empty
};

// The screen one debugger page fills: a column of widgets in the order they were added. The debugger's panel
// draws it; tests act on it through Press as a tester would.
class DebuggerScreen
{
public:
    void AddHeading(std::string text);
    void AddLabel(std::string title, std::string value);
    void AddButton(std::string title, std::function<void()> action);
    void AddToggle(std::string title, bool initialValue, std::function<void(bool)> onChanged);

    const std::vector<DebuggerWidget>& Widgets() const { return m_Widgets; }
    // The first widget with this title, or null.
    const DebuggerWidget* Find(const std::string& title) const;

    // Presses widget `index`: a button runs its action, a toggle flips and reports its new value. False (and
    // nothing happens) for headings, labels and indices past the end.
    bool Press(std::size_t index);
    // Presses the first widget with this title; false when there is none or it takes no press.
    bool Press(const std::string& title);

    void Clear() { m_Widgets.clear(); }

private:
    std::vector<DebuggerWidget> m_Widgets;
};

} // namespace engine
