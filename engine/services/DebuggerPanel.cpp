/*
 * Shows the debugger's state as a panel of labels and buttons. The buttons do not alter the panel;
 * they call Debugger, whose Changed event marks the panel dirty, and the next Update replaces the
 * rows with new ones built from the current state. The panel also ends itself: once Update finds
 * the debugger closed, it destroys its own game object.
 */
#include "engine/services/DebuggerPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/services/Debugger.h"
#include "engine/services/PanelWidgets.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

namespace engine
{

ENGINE_REGISTER_TYPE(DebuggerPanel, "engine.DebuggerPanel") {}

namespace
{
constexpr float kTitleSize = 60.0f;
constexpr float kHeadingSize = 54.0f;
constexpr float kLabelSize = 44.0f;
// The bar on top and the rows below it, as fractions of the screen height.
constexpr float kBarBottom = 0.93f;
constexpr float kMargin = 0.04f;
// The first row starts at 0.91, which leaves 0.02 of the height free under the bar's lower edge at
// 0.93.
constexpr PanelWidgets::RowLayout kRows{
    .firstRowTop = 0.91f, .rowHeight = 0.05f, .rowGap = 0.01f, .margin = kMargin};

Handle<DebuggerPanel>& CurrentPanel()
{
    static Handle<DebuggerPanel> panel;
    return panel;
}

std::string PageTitle()
{
    const std::optional<std::size_t> page = Debugger::CurrentPageIndex();
    // No current page means the page list, which carries the general title.
    return page ? Debugger::Pages()[*page]->GetTitle() : std::string("Debugger");
}
} // namespace

DebuggerPanel* DebuggerPanel::Open()
{
    // Its rows are built at its first frame.
    return &PanelWidgets::OpenPanel(CurrentPanel(), "DebuggerPanel", kSortingOrder, [](DebuggerPanel&) {});
}

DebuggerPanel* DebuggerPanel::Current()
{
    return PanelWidgets::LivePanel(CurrentPanel());
}

std::string DebuggerPanel::RowText(const DebuggerWidget& widget)
{
    // A label titled "Lives" with value "3" reads "Lives: 3"; a toggle titled "Sound" reads
    // "Sound: On" or "Sound: Off". Headings and buttons show their title alone.
    switch (widget.kind)
    {
    case DebuggerWidgetKind::Label:
        return fmt::format("{}: {}", widget.title, widget.value);
    case DebuggerWidgetKind::Toggle:
        return fmt::format("{}: {}", widget.title, widget.isOn ? "On" : "Off");
    case DebuggerWidgetKind::Heading:
    case DebuggerWidgetKind::Button:
        return widget.title;
    }
    return widget.title;
}

GameObject* DebuggerPanel::Rows() const
{
    return m_Rows.Get();
}

void DebuggerPanel::Awake()
{
    // The callback captures a handle instead of this, so it can tell when the panel is gone and do
    // nothing.
    Handle<DebuggerPanel> self(this);
    m_ChangedToken = Debugger::Changed.Subscribe(
        [self]
        {
            // Only a flag is set, because Changed can be raised from the click of one of this
            // panel's own buttons, and rebuilding there would destroy the row whose click is still
            // running. Several changes before the next Update also cost just one rebuild.
            if (DebuggerPanel* panel = self.Get())
                panel->m_Dirty = true;
        });
}

void DebuggerPanel::OnDestroy(DestroyReason)
{
    Debugger::Changed.Unsubscribe(m_ChangedToken);
}

void DebuggerPanel::Update()
{
    // Checked before the dirty flag, since closing sets that too and there is no point in building
    // rows for a panel about to go.
    if (!Debugger::IsOpen())
    {
        Runtime::Destroy(&GetGameObject());
        return;
    }
    if (m_Dirty)
        Rebuild();
}

void DebuggerPanel::Rebuild()
{
    // Cleared before building, so a change raised during the build is kept for the next Update.
    m_Dirty = false;
    if (GameObject* old = m_Rows.Get())
        Runtime::Destroy(old);
    // All rows hang under this one object, so destroying it is enough to remove them at the next
    // rebuild.
    RectTransform& rows = PanelWidgets::NewRect("Rows", GetGameObject().GetTransform(), {0, 0}, {1, 1});
    m_Rows = &rows.GetGameObject();
    BuildBar(rows);
    // Update has already ruled out a closed debugger, so a null screen here means the page list;
    // BuildPage relies on this check and uses the screen without testing it.
    if (Debugger::CurrentScreen())
        BuildPage(rows);
    else
        BuildPageList(rows);
}

void DebuggerPanel::BuildBar(Transform& rows)
{
    PanelWidgets::NewLabel(rows, PageTitle(), {0.25f, kBarBottom}, {0.75f, 0.99f}, kTitleSize);
    if (Debugger::CurrentPageIndex())
        PanelWidgets::NewButton(rows, "Back", {kMargin, kBarBottom + 0.01f}, {0.22f, 0.98f},
                                [] { Debugger::ShowPageList(); });
    PanelWidgets::NewButton(rows, "Close", {0.78f, kBarBottom + 0.01f}, {1.0f - kMargin, 0.98f},
                            [] { Debugger::Close(); });
}

void DebuggerPanel::BuildPageList(Transform& rows)
{
    const auto& pages = Debugger::Pages();
    if (pages.empty())
    {
        const auto [min, max] = kRows.Row(0);
        PanelWidgets::NewLabel(rows, "No pages", min, max, kLabelSize);
        return;
    }
    for (std::size_t i = 0; i < pages.size(); ++i)
    {
        const auto [min, max] = kRows.Row(i);
        // The index is captured by value and stays right after the loop, as the page order is
        // fixed once the pages are created.
        PanelWidgets::NewButton(rows, pages[i]->GetTitle(), min, max, [i] { Debugger::ShowPage(i); });
    }
}

void DebuggerPanel::BuildPage(Transform& rows)
{
    const auto& widgets = Debugger::CurrentScreen()->Widgets();
    for (std::size_t i = 0; i < widgets.size(); ++i)
    {
        const DebuggerWidget& widget = widgets[i];
        const auto [min, max] = kRows.Row(i);
        switch (widget.kind)
        {
        case DebuggerWidgetKind::Heading:
            PanelWidgets::NewLabel(rows, RowText(widget), min, max, kHeadingSize, TextAnchor::LowerLeft);
            break;
        case DebuggerWidgetKind::Label:
            PanelWidgets::NewLabel(rows, RowText(widget), min, max, kLabelSize, TextAnchor::MiddleLeft);
            break;
        case DebuggerWidgetKind::Button:
        case DebuggerWidgetKind::Toggle:
            // The index counts all widgets of the screen, headings and labels included: a button
            // after one heading presses index 1. A toggle is drawn as a button too, and its On or
            // Off text is refreshed by the rebuild that follows the press.
            PanelWidgets::NewButton(rows, RowText(widget), min, max, [i] { Debugger::Press(i); });
            break;
        }
    }
}

} // namespace engine
