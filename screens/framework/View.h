#pragma once

#include "screens/framework/Anchors.h"
#include "screens/framework/ViewComponent.h"
#include "screens/framework/ViewGroup.h"

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeInfo.h"
#include "engine/tween/Tween.h"

#include <vector>

namespace screens
{

// One screen: a panel on the main canvas whose parts (ViewComponent) slide in when it is shown and out when
// it is hidden, each screen building its own choreography into m_Anim. The parts are collected once, at
// creation, among the active objects of the screen in hierarchy order.
class View : public ViewGroup
{
    ENGINE_TYPE(View, ViewGroup)
public:
    ~View() override = 0;

    // Raised by Show with the screen about to show; the screen manager hides the current screen on it.
    static inline engine::Event<View&> OnBeforeShow;

    // Remembers the screen this one replaces, raises OnBeforeShow (so the outgoing screen builds its hide
    // sequence first), becomes interactable and builds its show sequence.
    virtual void Show(View* previousView);
    // Remembers the screen that replaces this one, stops being interactable and builds its hide sequence.
    // The screen keeps its alpha: its parts leave, the screen does not fade.
    virtual void Hide(View* nextView);

    // Kill the current sequence without completing it, then build the show or the hide sequence.
    void ShowAnim();
    void HideAnim();

    // The first collected part that is a T, and whether there is one still alive.
    template <typename T> bool TryGetViewComponent(T*& component) const
    {
        component = static_cast<T*>(FirstViewComponent(T::StaticType()));
        return component != nullptr;
    }
    template <typename T> bool HasViewComponent() const
    {
        return FirstViewComponent(T::StaticType()) != nullptr;
    }

    View* PreviousView() const { return m_PreviousView.Get(); }
    View* NextView() const { return m_NextView.Get(); }
    const engine::Sequence& Anim() const { return m_Anim; }

protected:
    void InitializeView() override;

    // The base versions start a new empty sequence; overrides build the screen's choreography into m_Anim.
    virtual void DefineShowAnim();
    virtual void DefineHideAnim();

    // The box a shared part of kind K starts its show slide from: the same kind's InitAnchors on the screen
    // this one replaces, else the part's own off-screen box at `edge`.
    template <typename K>
    Tavrin::Helper::Anchors SharedShowStart(const ViewComponent& part, Tavrin::Helper::Edge edge) const
    {
        K* previousPart = nullptr;
        if (const View* previous = PreviousView(); previous && previous->TryGetViewComponent(previousPart))
            return previousPart->InitAnchors();
        return Tavrin::Helper::GetOffScreenAnchors(part.InitAnchors(), edge);
    }
    // The box a shared part of kind K ends its hide slide at: its centre box (it collapses in place) when the
    // next screen has the same kind, else its off-screen box at `edge`.
    template <typename K>
    Tavrin::Helper::Anchors SharedHideEnd(const ViewComponent& part, Tavrin::Helper::Edge edge) const
    {
        if (const View* next = NextView(); next && next->HasViewComponent<K>())
            return Tavrin::Helper::GetCenterAnchors(part.InitAnchors());
        return Tavrin::Helper::GetOffScreenAnchors(part.InitAnchors(), edge);
    }

    engine::Sequence m_Anim;

private:
    struct CollectedPart
    {
        const engine::TypeInfo* type;
        engine::Handle<ViewComponent> part;
    };

    // The first collected part assignable to `type` if it is still alive; a destroyed first match hides the
    // later ones, as the collected order says.
    ViewComponent* FirstViewComponent(const engine::TypeInfo& type) const;

    std::vector<CollectedPart> m_ViewComponents;
    engine::Handle<View> m_PreviousView;
    engine::Handle<View> m_NextView;
};

} // namespace screens
