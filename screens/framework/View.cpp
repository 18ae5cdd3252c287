/*
 * Runs a screen's life from collecting its parts to showing and hiding it. Show and Hide store the
 * neighbouring screen first and build the animation last, because the overrides choose their start
 * and end boxes from that neighbour. Both directions share m_Anim, so one sequence at a time
 * drives the screen.
 */
#include "screens/framework/View.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace screens
{

ENGINE_REGISTER_TYPE(View, "screens.View") {}

View::~View() = default;

void View::InitializeView()
{
    ViewGroup::InitializeView();
    m_ViewComponents.clear();
    for (ViewComponent* part : GetGameObject().GetComponentsInChildren<ViewComponent>())
        m_ViewComponents.push_back({&part->GetType(), part});
}

void View::Show(View* previousView)
{
    m_PreviousView = previousView;
    OnBeforeShow.Raise(*this);
    SetInteractable(true);
    ShowAnim();
}

void View::Hide(View* nextView)
{
    m_NextView = nextView;
    SetInteractable(false);
    HideAnim();
}

void View::ShowAnim()
{
    // Without the kill, a hide still running would go on moving the same parts against the new
    // show sequence.
    m_Anim.Kill();
    DefineShowAnim();
}

void View::HideAnim()
{
    m_Anim.Kill();
    DefineHideAnim();
}

void View::DefineShowAnim()
{
    m_Anim = engine::Tweens::NewSequence();
}

void View::DefineHideAnim()
{
    m_Anim = engine::Tweens::NewSequence();
}

ViewComponent* View::FirstViewComponent(const engine::TypeInfo& type) const
{
    for (const CollectedPart& collected : m_ViewComponents)
        if (collected.type->IsAssignableTo(type))
            return collected.part.Get();
    return nullptr;
}

} // namespace screens
