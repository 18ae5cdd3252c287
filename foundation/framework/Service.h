#pragma once

#include "foundation/framework/FabricRetailer.h"
#include "foundation/framework/ReadinessTracker.h"

#include <memory>
#include <utility>
#include <vector>

namespace TavrinPackages::Tech::Structure
{

// Service<> is the base of every service; Service<VM>, Service<VM, VM2> and Service<VM, VM2, VM3> wait for
// those view-models and hold them (null until registered).
template <typename... ViewModels> class Service;

// Initialize runs OnInitialize, which counts the view-models still awaited; at 0 OnInitializationComplete
// runs at once, otherwise when the last awaited view-model is registered ready or becomes ready. A
// service's subscriptions end with Dispose or its destruction, so no notification reaches a dead service.
template <> class Service<> : public IService
{
public:
    Service() = default;
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;
    ~Service() override { UnsubscribeAll(); }

    bool IsRunning() const override { return m_IsRunning; }
    // A change calls Paused(!running).
    void SetIsRunning(bool running) override;
    void Initialize(FabricRetailer& retailer) override;
    void Update() override {}
    // Once: DisposeManaged, then DisposeUnmanaged; every subscription ends.
    void Dispose() override;

    int AwaitedViewModelCount() const { return m_Readiness.Awaited(); }
    bool IsDisposed() const { return m_Disposed; }

protected:
    virtual void OnInitialize(FabricRetailer& retailer) = 0;
    virtual void OnViewModelAdded(FabricRetailer& retailer, const std::shared_ptr<IViewModel>& viewModel) = 0;
    virtual void OnInitializationComplete() = 0;
    virtual void Paused(bool isPause) { (void)isPause; }
    virtual void DisposeManaged() = 0;
    virtual void DisposeUnmanaged() = 0;

    // Looks VM up by exact type into `slot`: absent, or present and not ready, counts as awaited (the latter
    // with a readiness subscription).
    template <typename VM> void WaitFor(FabricRetailer& retailer, std::shared_ptr<VM>& slot)
    {
        slot = retailer.GetViewModel<VM>();
        if (slot && slot->IsReady())
            return;
        m_Readiness.CountAwaited();
        if (slot)
            SubscribeReadiness(slot);
    }
    // A view-model registered while waiting: when it is a VM, keep it; ready, it counts off (the last one
    // completes the service); not ready, it gets a readiness subscription.
    template <typename VM>
    void TakeAdded(const std::shared_ptr<IViewModel>& viewModel, std::shared_ptr<VM>& slot)
    {
        std::shared_ptr<VM> typed = std::dynamic_pointer_cast<VM>(viewModel);
        if (!typed)
            return;
        slot = typed;
        if (!typed->IsReady())
        {
            SubscribeReadiness(typed);
            return;
        }
        if (m_Readiness.CountOff())
        {
            UnsubscribeAdded();
            OnInitializationComplete();
        }
    }
    void UnsubscribeAll();

private:
    void SubscribeReadiness(std::shared_ptr<IViewModel> viewModel);
    void OnReadyStateChanged(IViewModel& viewModel, bool ready);
    void UnsubscribeAdded();

    bool m_Disposed = false;
    bool m_IsRunning = false;
    FabricRetailer* m_Retailer = nullptr; // the retailer of the last Initialize, while subscribed to it
    engine::EventToken m_AddedToken;
    ReadinessTracker m_Readiness;
    // Callbacks check it, so that none runs on a destroyed service.
    std::shared_ptr<int> m_Life = std::make_shared<int>(0);
};

template <typename VM> class Service<VM> : public Service<>
{
protected:
    void OnInitialize(FabricRetailer& retailer) override { WaitFor(retailer, m_ViewModel); }
    void OnViewModelAdded(FabricRetailer&, const std::shared_ptr<IViewModel>& viewModel) override
    {
        TakeAdded(viewModel, m_ViewModel);
    }
    void DisposeManaged() override
    {
        UnsubscribeAll();
        m_ViewModel.reset();
    }

    std::shared_ptr<VM> m_ViewModel;
};

template <typename VM, typename VM2> class Service<VM, VM2> : public Service<VM>
{
protected:
    void OnInitialize(FabricRetailer& retailer) override
    {
        Service<VM>::OnInitialize(retailer);
        this->WaitFor(retailer, m_ViewModel2);
    }
    void OnViewModelAdded(FabricRetailer& retailer, const std::shared_ptr<IViewModel>& viewModel) override
    {
        Service<VM>::OnViewModelAdded(retailer, viewModel);
        this->TakeAdded(viewModel, m_ViewModel2);
    }
    void DisposeManaged() override
    {
        Service<VM>::DisposeManaged();
        m_ViewModel2.reset();
    }

    std::shared_ptr<VM2> m_ViewModel2;
};

template <typename VM, typename VM2, typename VM3> class Service<VM, VM2, VM3> : public Service<VM, VM2>
{
protected:
    void OnInitialize(FabricRetailer& retailer) override
    {
        Service<VM, VM2>::OnInitialize(retailer);
        this->WaitFor(retailer, m_ViewModel3);
    }
    void OnViewModelAdded(FabricRetailer& retailer, const std::shared_ptr<IViewModel>& viewModel) override
    {
        Service<VM, VM2>::OnViewModelAdded(retailer, viewModel);
        this->TakeAdded(viewModel, m_ViewModel3);
    }
    void DisposeManaged() override
    {
        Service<VM, VM2>::DisposeManaged();
        m_ViewModel3.reset();
    }

    std::shared_ptr<VM3> m_ViewModel3;
};

} // namespace TavrinPackages::Tech::Structure
