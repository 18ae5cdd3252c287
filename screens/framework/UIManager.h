#pragma once

#include "foundation/kit/SingletonMB.h"
#include "run/flow/GameState.h"
#include "screens/framework/View.h"

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/Canvas.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace screens
{

// The screen manager of the main scene: every application state has one screen, shown when the state
// changes. Screens are made on first need from the screen templates (a template per screen type, or
// several: cohort variants marked by sdk::Variant) under the first canvas among the manager's children, and
// kept for the life of the scene.
class UIManager : public foundation::SingletonMB<UIManager>
{
    ENGINE_TYPE(UIManager, engine::Component)
public:
    // The screen templates; each root carries its screen component, a variant also a sdk::Variant.
    std::vector<engine::TemplateRef> m_ViewPrefabs;

    // Finds the canvas and listens to screens about to show and to the state machine. Called once by the
    // run controller while it starts the managers; a second call changes nothing.
    void Init();
    bool IsInitialized() const { return m_Initialized; }

    // The screen of type T, made on first request; nullptr (logged once per type) without a usable template.
    template <typename T> T* GetView() { return static_cast<T*>(GetView(T::StaticType())); }
    View* GetView(const engine::TypeInfo& viewType);

    View* CurrentView() const { return m_CurrentView.Get(); }
    void SetCurrentView(View* view) { m_CurrentView = view; }

    engine::Canvas* Canvas() const { return m_Canvas.Get(); }

    // The simple class name of the screen of `state` ("MainMenuView"); empty for a value outside the states.
    static std::string_view ViewNameForState(run::GameState state);

    // The template for a screen type under the cohort rule: the first template of that type whose Variant
    // lists the player's cohort exactly; else the first one of that type without a Variant; else nullptr.
    const engine::GameObject* GetPrefab(const engine::TypeInfo& viewType) const;

    static void DescribeFields(engine::TypeBuilder<UIManager>& type);

protected:
    void OnDestroySpecific() override;

private:
    void GameStateChanged(run::GameState state);
    View* GetViewForState(run::GameState state);
    void OnBeforeShow(View& view);
    void HideAllViews();
    // Logs, once per screen name, that a screen cannot be shown: an error for a screen without a usable
    // template, a note for a state whose screen class the program does not hold (yet).
    void ReportMissingView(std::string_view viewName, std::string_view reason, engine::LogLevel level);

    engine::Handle<engine::Canvas> m_Canvas;
    std::map<const engine::TypeInfo*, engine::Handle<View>> m_Views;
    engine::Handle<View> m_CurrentView;
    std::set<std::string, std::less<>> m_ReportedMissing;
    engine::EventToken m_StateToken;
    engine::EventToken m_BeforeShowToken;
    bool m_Initialized = false;
};

} // namespace screens
