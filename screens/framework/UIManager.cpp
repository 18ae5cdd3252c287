/*
 * Connects application states to screens. A state change is turned into a class name, then a
 * registered type, then a live screen taken from the cache or copied from a template. Showing that
 * screen raises View::OnBeforeShow, and the handler here hides the outgoing screen and records the
 * new one as current. Init has to run first, since it makes both subscriptions; the teardown drops
 * them again.
 */
#include "screens/framework/UIManager.h"

#include "run/flow/GameStateManager.h"
#include "sdk/Corvex.h"
#include "sdk/variants/Variant.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"

namespace screens
{
namespace
{

// The component of `root` that is a `viewType` screen, or nullptr.
View* ViewOn(const engine::GameObject& root, const engine::TypeInfo& viewType)
{
    // The first component assignable to the type decides, so a derived screen also answers a
    // request for its base type.
    for (const auto& component : root.Components())
        if (component->GetType().IsAssignableTo(viewType))
            return dynamic_cast<View*>(component.get());
    return nullptr;
}

} // namespace

ENGINE_REGISTER_TYPE(UIManager, "screens.UIManager")
{
    UIManager::DescribeFields(type);
}

void UIManager::DescribeFields(engine::TypeBuilder<UIManager>& type)
{
    type.Field("m_ViewPrefabs", &UIManager::m_ViewPrefabs);
}

void UIManager::Init()
{
    if (m_Initialized)
        return;
    // Set before the canvas search, so a failed search is not repeated by a later call.
    m_Initialized = true;
    m_Canvas = GetComponentInChildren<engine::Canvas>(true);
    if (!Canvas())
        engine::Log::Error("UIManager: no canvas among its children; screens are placed under the manager");
    // Listening to the event, and not only to state changes, keeps the current screen right when
    // other code calls Show directly.
    m_BeforeShowToken = View::OnBeforeShow.Subscribe(this, [this](View& view) { OnBeforeShow(view); });
    m_StateToken = run::GameStateManager::OnGameStateChanged.Subscribe(this, [this](run::GameState state)
                                                                       { GameStateChanged(state); });
}

void UIManager::OnDestroySpecific()
{
    // The handlers capture `this`, and the events are static, so a subscription left behind would
    // call into a destroyed manager.
    View::OnBeforeShow.Unsubscribe(m_BeforeShowToken);
    run::GameStateManager::OnGameStateChanged.Unsubscribe(m_StateToken);
}

std::string_view UIManager::ViewNameForState(run::GameState state)
{
    switch (state)
    {
    // Several states can share a screen: going from MAINMENU to IDLE shows the same MainMenuView
    // again.
    case run::GameState::START:
    case run::GameState::MAINMENU:
    case run::GameState::IDLE:
        return "MainMenuView";
    case run::GameState::PLAY:
    case run::GameState::FINISH:
        return "GameView";
    case run::GameState::WIN:
        return "VictoryView";
    case run::GameState::LOSE:
        return "DefeatView";
    case run::GameState::SCRAPE_AGAIN:
        return "ScrapeAgainView";
    case run::GameState::SHOP:
        return "ShopHolderView";
    case run::GameState::WOF2D:
        return "WOF2DView";
    case run::GameState::ENERGYUSED:
        return "EnergyUsedView";
    }
    return {};
}

void UIManager::GameStateChanged(run::GameState state)
{
    // CurrentView() is read before Show runs, so it still names the outgoing screen. Without a
    // screen for the state nothing is shown and the current one stays up.
    if (View* view = GetViewForState(state))
        view->Show(CurrentView());
}

View* UIManager::GetViewForState(run::GameState state)
{
    const std::string_view name = ViewNameForState(state);
    if (name.empty())
        return nullptr;
    const engine::TypeInfo* type = engine::TypeRegistry::Find(name);
    // The registry finds classes of any kind by name, so the type must also prove to be a View
    // before GetView may use it.
    if (!type || !type->IsAssignableTo(View::StaticType()))
    {
        ReportMissingView(name, "no such screen class in the program", engine::LogLevel::Info);
        return nullptr;
    }
    return GetView(*type);
}

View* UIManager::GetView(const engine::TypeInfo& viewType)
{
    // An empty handle means the cached screen was destroyed; the code then goes on to make a new
    // one and overwrites the entry.
    if (auto found = m_Views.find(&viewType); found != m_Views.end())
        if (View* view = found->second.Get())
            return view;
    const engine::GameObject* prefab = GetPrefab(viewType);
    if (!prefab)
    {
        ReportMissingView(viewType.Name(), "no usable template", engine::LogLevel::Error);
        return nullptr;
    }
    engine::Transform* parent = Canvas() ? &Canvas()->GetTransform() : &GetGameObject().GetTransform();
    engine::GameObject& copy = engine::Runtime::Instantiate(*prefab, parent);
    View* view = ViewOn(copy, viewType);
    // The key is the requested type, not the type of the component found, so later requests must
    // use the same type to reach this copy.
    m_Views[&viewType] = view;
    return view;
}

const engine::GameObject* UIManager::GetPrefab(const engine::TypeInfo& viewType) const
{
    const std::string cohort = sdk::Corvex::GetPlayerCohortName();
    const engine::GameObject* plain = nullptr;
    for (const engine::TemplateRef& ref : m_ViewPrefabs)
    {
        const engine::GameObject* root = ref.Get();
        if (!root || !ViewOn(*root, viewType))
            continue;
        const sdk::Variant* variant = root->GetComponent<sdk::Variant>();
        // A cohort match wins at once, wherever it stands in the list. With a plain A, a variant
        // for cohort "x" and a plain B, cohort "x" gets the variant and everyone else gets A.
        if (variant && variant->IsVariantFor(cohort))
            return root;
        if (!variant && !plain)
            plain = root;
    }
    return plain;
}

void UIManager::OnBeforeShow(View& view)
{
    // Runs inside Show of `view`, before its own animation is built. If `view` is already current
    // it is told to hide first, and the rest of the base Show makes it interactable again and
    // replaces the hide sequence.
    if (View* current = CurrentView())
        current->Hide(&view);
    SetCurrentView(&view);
}

void UIManager::HideAllViews()
{
    for (const auto& [type, handle] : m_Views)
        if (View* view = handle.Get())
            view->Hide(CurrentView());
}

void UIManager::ReportMissingView(std::string_view viewName, std::string_view reason, engine::LogLevel level)
{
    // Insertion succeeds only for a new name, so a second reason for the same screen is not
    // logged.
    if (m_ReportedMissing.emplace(viewName).second)
        engine::Log::Write(level, fmt::format("UIManager: cannot show the screen {}: {}", viewName, reason));
}

} // namespace screens
