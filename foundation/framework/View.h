#pragma once

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Event.h"
#include "foundation/framework/FabricRetailer.h"
#include "foundation/framework/ReadinessTracker.h"

#include <memory>
#include <vector>

namespace TavrinPackages::Tech::Times
{
class Timer;
}

namespace TavrinPackages::Tech::Structure
{

enum class Visibility
{
    Hidden = 0,
    FadingIn = 1,
    Visible = 2,
    FadingOut = 3,
};
ENGINE_REGISTER_ENUM(Visibility, {{"Hidden", Visibility::Hidden},
                                  {"FadingIn", Visibility::FadingIn},
                                  {"Visible", Visibility::Visible},
                                  {"FadingOut", Visibility::FadingOut}})

class View;

class IView
{
public:
    virtual ~IView() = default;
    virtual Structure::Visibility GetVisibility() const = 0;
    virtual void Initialize(FabricRetailer& retailer) = 0;
    virtual void SetVisibility(bool show) = 0;
    virtual void Dispose() = 0;
};

// Where a fade starts and ends (alpha 0 to 1).
struct FadeInfo
{
    float source = 0;
    float target = 0;
    bool isFadeIn = false;
};

// The framework's view: a scene component that binds to the fabric once the data store is loaded, waits for
// its view-models and fades in and out over `fadingDuration` seconds of the kit's timers (advanced at the
// physics step, so a time manager must run). Hidden means alpha 0 and the object inactive.
//
// Data fields: "fadingDuration" (seconds, default 1) and "Visibility" (the authored start state).
class View : public engine::Component, public IView
{
    ENGINE_TYPE(View, engine::Component)
public:
    View();
    ~View() override;

    Structure::Visibility GetVisibility() const override { return visibility; }
    // Makes a fresh fade timer, runs OnInitialization, applies the authored visibility and, when nothing is
    // awaited, runs OnViewModelsReady.
    void Initialize(FabricRetailer& retailer) override;
    // Nothing when the object's active state already equals `show` (so a show during a fade-out is
    // ignored) or a fade in that direction runs; otherwise raises visibilityChanged and fades.
    void SetVisibility(bool show) override;
    // Once: unbinds from the fabric, DisposeManaged, DisposeUnmanaged.
    void Dispose() override;

    virtual float Alpha() const { return m_Alpha; }
    virtual void SetAlpha(float alpha) { m_Alpha = alpha; }
    int AwaitedViewModelCount() const { return m_Readiness.Awaited(); }
    bool IsDisposed() const { return m_Disposed; }
    const FadeInfo& GetFadeInfo() const { return m_FadeInfo; }

    engine::Event<View&> visibilityChanged;

    // Seconds of a fade; 0 or less ends a fade at once.
    float fadingDuration = 1;
    // The authored start state, applied at Initialize; the current state afterwards.
    Structure::Visibility visibility = Structure::Visibility::Visible;

protected:
    void Start() override;
    void OnDestroy(engine::DestroyReason reason) override;

    // Subclasses wait here for each view-model they need (WaitFor).
    virtual void OnInitialization(FabricRetailer& retailer) = 0;
    // A view-model registered after OnInitialization; nothing by default. An override that wants a view-model
    // it waits for hands it to AcceptViewModel.
    virtual void OnViewModelAdded(FabricRetailer& retailer, const std::shared_ptr<IViewModel>& viewModel)
    {
        (void)retailer;
        (void)viewModel;
    }
    virtual void OnViewModelsReady() = 0;
    virtual void DisposeManaged() = 0;
    // Disposes the fade timer.
    virtual void DisposeUnmanaged();

    // Looks VM up by exact type: absent counts as awaited and listens to the retailer's additions; present
    // and not ready counts as awaited and listens to its readiness. Returns what was found (may be null).
    template <typename VM> std::shared_ptr<VM> WaitFor(FabricRetailer& retailer)
    {
        std::shared_ptr<VM> found = retailer.GetViewModel<VM>();
        if (!found)
        {
            m_Readiness.CountAwaited();
            ListenToAdditions(retailer);
        }
        else if (!found->IsReady())
        {
            m_Readiness.CountAwaited();
            ListenToReadiness(found);
        }
        return found;
    }

    // Counts an awaited view-model off when it is ready (the last one runs OnViewModelsReady), or listens to
    // its readiness.
    void AcceptViewModel(const std::shared_ptr<IViewModel>& viewModel);

private:
    void ListenToAdditions(FabricRetailer& retailer);
    void ListenToReadiness(std::shared_ptr<IViewModel> viewModel);
    void OnReadyNotification(IViewModel& viewModel, bool ready);
    void ApplyInitialVisibility();
    void OnFadeTick();
    void EndFade();
    void UnsubscribeAll();

    std::unique_ptr<Times::Timer> m_Timer;
    FadeInfo m_FadeInfo;
    bool m_Disposed = false;
    float m_Alpha = 1;
    FabricRetailer* m_Retailer = nullptr; // while listening to its additions
    engine::EventToken m_AddedToken;
    ReadinessTracker m_Readiness;
};

} // namespace TavrinPackages::Tech::Structure
