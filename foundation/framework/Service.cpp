/*
 * Drives a service's waiting. Additions arrive through the retailer's event and readiness through
 * the tracker; both lower one count, and whichever brings it to 0 runs OnInitializationComplete.
 */
#include "foundation/framework/Service.h"

namespace TavrinPackages::Tech::Structure
{

void Service<>::SetIsRunning(bool running)
{
    if (m_IsRunning == running)
        return;
    // Set before Paused, so an override that reads IsRunning sees the new state.
    m_IsRunning = running;
    Paused(!running);
}

void Service<>::Initialize(FabricRetailer& retailer)
{
    m_Disposed = false;
    OnInitialize(retailer);
    if (m_Readiness.Awaited() == 0)
    {
        OnInitializationComplete();
        return;
    }
    // m_AddedToken holds a single subscription, so one left from an earlier Initialize must end
    // before it is overwritten.
    UnsubscribeAdded();
    m_Retailer = &retailer;
    std::weak_ptr<int> life = m_Life;
    m_AddedToken = retailer.viewModelAdded.Subscribe(
        [this, life](FabricRetailer& from, const std::shared_ptr<IViewModel>& viewModel)
        {
            // The weak pointer expires with the service, so a late notification never touches a
            // destroyed object.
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
    // Repeats harmlessly after a DisposeManaged that already unsubscribed: m_Retailer is null and
    // the tracker's list empty by then.
    UnsubscribeAll();
    m_Disposed = true;
}

void Service<>::SubscribeReadiness(std::shared_ptr<IViewModel> viewModel)
{
    std::weak_ptr<int> life = m_Life;
    m_Readiness.Listen(std::move(viewModel),
                       [this, life](IViewModel& changed, bool ready)
                       {
                           if (life.lock())
                               OnReadyStateChanged(changed, ready);
                       });
}

void Service<>::OnReadyStateChanged(IViewModel& viewModel, bool ready)
{
    if (m_Readiness.OnReadyStateChanged(viewModel, ready))
        OnInitializationComplete();
}

void Service<>::UnsubscribeAdded()
{
    // The pointer is not owning: the retailer must outlive the subscription.
    if (m_Retailer)
        m_Retailer->viewModelAdded.Unsubscribe(m_AddedToken);
    m_Retailer = nullptr;
}

void Service<>::UnsubscribeAll()
{
    UnsubscribeAdded();
    m_Readiness.UnsubscribeAll();
}

} // namespace TavrinPackages::Tech::Structure
