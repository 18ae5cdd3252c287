#include "foundation/framework/Service.h"

#include <algorithm>

namespace TavrinPackages::Tech::Structure
{

void Service<>::SetIsRunning(bool running)
{
    if (m_IsRunning == running)
        return;
    m_IsRunning = running;
    Paused(!running);
}

void Service<>::Initialize(FabricRetailer& retailer)
{
    m_Disposed = false;
    OnInitialize(retailer);
    if (m_AwaitedViewModelCount == 0)
    {
        OnInitializationComplete();
        return;
    }
    UnsubscribeAdded();
    m_Retailer = &retailer;
    std::weak_ptr<int> life = m_Life;
    m_AddedToken = retailer.viewModelAdded.Subscribe(
        [this, life](FabricRetailer& from, const std::shared_ptr<IViewModel>& viewModel)
        {
            if (life.lock())
                OnViewModelAdded(from, viewModel);
        });
}

void Service<>::Dispose()
{
    if (m_Disposed)
        return;
    DisposeManaged();
    DisposeUnmanaged();
    UnsubscribeAll();
    m_Disposed = true;
}

void Service<>::SubscribeReadiness(std::shared_ptr<IViewModel> viewModel)
{
    std::weak_ptr<int> life = m_Life;
    engine::EventToken token = viewModel->ReadyStateChanged().Subscribe(
        [this, life](IViewModel& changed, bool ready)
        {
            if (life.lock())
                OnReadyStateChanged(changed, ready);
        });
    m_Readiness.push_back({std::move(viewModel), token});
}

void Service<>::OnReadyStateChanged(IViewModel& viewModel, bool ready)
{
    if (ready)
    {
        auto it =
            std::find_if(m_Readiness.begin(), m_Readiness.end(),
                         [&](const ReadinessSubscription& s) { return s.viewModel.get() == &viewModel; });
        if (it != m_Readiness.end())
        {
            it->viewModel->ReadyStateChanged().Unsubscribe(it->token);
            m_Readiness.erase(it);
        }
        --m_AwaitedViewModelCount;
    }
    if (m_AwaitedViewModelCount == 0)
        OnInitializationComplete();
}

void Service<>::UnsubscribeAdded()
{
    if (m_Retailer)
        m_Retailer->viewModelAdded.Unsubscribe(m_AddedToken);
    m_Retailer = nullptr;
}

void Service<>::UnsubscribeAll()
{
    UnsubscribeAdded();
    for (ReadinessSubscription& subscription : m_Readiness)
        subscription.viewModel->ReadyStateChanged().Unsubscribe(subscription.token);
    m_Readiness.clear();
}

} // namespace TavrinPackages::Tech::Structure
