#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

#include <string>

namespace engine
{

class GameObject;
class Transform;
struct DebuggerWidget;

// Draws the open debugger in a window: a bar with the title, "Back" (on a page) and "Close", then either one
// button per page or the rows of the page shown (headings, labels with their values, buttons, toggles that
// read "title: On/Off"). It rebuilds its rows on the frame after the debugger changes and destroys its canvas
// once the debugger closes.
class DebuggerPanel : public Component
{
    ENGINE_TYPE(DebuggerPanel, Component)
public:
    static constexpr int kSortingOrder = 32000;

    // Builds the panel (or returns the one up).
    static DebuggerPanel* Open();
    static DebuggerPanel* Current();

    // How a widget reads on its row.
    static std::string RowText(const DebuggerWidget& widget);

    // The object holding the rows built last (null before the first build).
    GameObject* Rows() const;

    void Awake() override;
    void Update() override;
    void OnDestroy(DestroyReason reason) override;

private:
    void Rebuild();
    void BuildBar(Transform& rows);
    void BuildPageList(Transform& rows);
    void BuildPage(Transform& rows);

    EventToken m_ChangedToken;
    bool m_Dirty = true;
    Handle<GameObject> m_Rows;
};

} // namespace engine
