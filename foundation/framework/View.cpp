/*
 * Binds a view to the fabric from the store's callback, then handles its waiting and its fades.
 * SetVisibility records a fade in m_FadeInfo and starts the timer, whose ticks set the alpha and
 * whose stop settles the final state. Readiness changes and accepted additions meet in
 * OnReadyNotification, which runs OnViewModelsReady when the count reaches 0.
 */
#include "foundation/framework/View.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "foundation/framework/Fabric.h"
#include "foundation/tech/Database.h"
#include "foundation/tech/Timer.h"

#include <algorithm>

namespace TavrinPackages::Tech::Structure
{

ENGINE_REGISTER_TYPE(View, "TavrinPackages.Tech.Structure.View")
{
    type.Field("fadingDuration", &View::fadingDuration).Field("Visibility", &View::visibility);
}

// Constructor and destructor are defined here because the header only forward-declares Timer, and
// the unique_ptr needs the complete type to delete it.
View::View() = default;
View::~View() = default;

void View::Start()
{
    engine::Handle<View> self = this;
    Tool::Data::Database::Subscribe(
        [self]
        {
            // The view may be gone or marked for destruction by the time the store calls back; it
            // is then not bound.
            if (View* view = self.Get(); view && !view->IsMarkedForDestroy())
                FabricFacade::BindView(*view);
        });
}

void View::OnDestroy(engine::DestroyReason)
{
    Dispose();
}

void View::Initialize(FabricRetailer& retailer)
{
    m_Timer = std::make_unique<Times::Timer>(0.0f, 0.0f, 0.0f, false, 0);
    m_Timer->Ticked.Subscribe([this](Times::Timer&) { OnFadeTick(); });
    m_Timer->Stopped.Subscribe([this](Times::Timer&) { EndFade(); });
    OnInitialization(retailer);
    ApplyInitialVisibility();
    // Read only after OnInitialization, whose WaitFor calls raise the count.
    if (m_Readiness.Awaited() == 0)
        OnViewModelsReady();
}

void View::ApplyInitialVisibility()
{
    // No fade runs at the start: an authored FadingIn begins fully shown, and FadingOut begins
    // hidden.
    const bool shown =
        visibility == Structure::Visibility::FadingIn || visibility == Structure::Visibility::Visible;
    SetAlpha(shown ? 1.0f : 0.0f);
    if (!shown)
        GetGameObject().SetActive(false);
}

void View::SetVisibility(bool show)
{
    if (GetGameObject().ActiveInHierarchy() == show)
        return;
    // The object stays active during a fade-out, so a repeated hide gets this far; it leaves the
    // running fade alone.
    if (m_Timer && m_Timer->IsRunning() && m_FadeInfo.isFadeIn == show)
        return;
    // Raised before anything changes, so handlers still read the old visibility and alpha.
    visibilityChanged.Raise(*this);
    GetGameObject().SetActive(true);
    // Starts from the current alpha to avoid a jump: a hide during a fade-in at 0.4 runs from 0.4
    // to 0.
    m_FadeInfo = {Alpha(), show ? 1.0f : 0.0f, show};
    visibility = show ? Structure::Visibility::FadingIn : Structure::Visibility::FadingOut;
    // Without a timer (before Initialize) the change is immediate; the negated test also catches a
    // NaN duration.
    if (!m_Timer || !(fadingDuration > 0))
    {
        EndFade();
        return;
    }
    m_Timer->Start(fadingDuration);
}

void View::OnFadeTick()
{
    const float duration = m_Timer->Duration();
    const float progress = duration > 0 ? std::clamp(m_Timer->Past() / duration, 0.0f, 1.0f) : 1.0f;
    // Fading in from 0.2 with 0.5 of 2 seconds past, progress is 0.25 and alpha 0.2 + 0.8 * 0.25 =
    // 0.4.
    SetAlpha(m_FadeInfo.source + (m_FadeInfo.target - m_FadeInfo.source) * progress);
}

void View::EndFade()
{
    // Sets the exact target, since the last tick may have fallen short of it.
    SetAlpha(m_FadeInfo.target);
    visibility = m_FadeInfo.isFadeIn ? Structure::Visibility::Visible : Structure::Visibility::Hidden;
    GetGameObject().SetActive(visibility == Structure::Visibility::Visible);
}

void View::Dispose()
{
    if (m_Disposed)
        return;
    FabricFacade::UnbindView(*this);
    UnsubscribeAll();
    DisposeManaged();
    DisposeUnmanaged();
    m_Disposed = true;
}

void View::DisposeUnmanaged()
{
    // Null when the view was never initialised.
    if (m_Timer)
        m_Timer->Dispose();
}

void View::ListenToAdditions(FabricRetailer& retailer)
{
    // Several absent view-models share one subscription, so each addition reaches OnViewModelAdded
    // once.
    if (m_Retailer == &retailer)
        return;
    m_Retailer = &retailer;
    m_AddedToken = retailer.viewModelAdded.Subscribe(
        [this](FabricRetailer& from, const std::shared_ptr<IViewModel>& viewModel)
        { OnViewModelAdded(from, viewModel); },
        GetId());
}

void View::ListenToReadiness(std::shared_ptr<IViewModel> viewModel)
{
    m_Readiness.Listen(
        std::move(viewModel),
        [this](IViewModel& changed, bool ready) { OnReadyNotification(changed, ready); }, GetId());
}

void View::OnReadyNotification(IViewModel& viewModel, bool ready)
{
    if (m_Readiness.OnReadyStateChanged(viewModel, ready))
        OnViewModelsReady();
}

void View::AcceptViewModel(const std::shared_ptr<IViewModel>& viewModel)
{
    if (!viewModel)
        return;
    if (!viewModel->IsReady())
    {
        // The count stays as it is, because WaitFor already included this view-model.
        ListenToReadiness(viewModel);
        return;
    }
    // An already ready view-model raises no change, so the notification is made by hand to lower
    // the count.
    OnReadyNotification(*viewModel, true);
}

void View::UnsubscribeAll()
{
    if (m_Retailer)
        m_Retailer->viewModelAdded.Unsubscribe(m_AddedToken);
    m_Retailer = nullptr;
    m_Readiness.UnsubscribeAll();
}

} // namespace TavrinPackages::Tech::Structure
