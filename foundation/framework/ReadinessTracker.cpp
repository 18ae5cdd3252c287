/*
 * Keeps a count and a subscription list that change separately: Listen adds a subscription without
 * touching the count, which the owner raises through CountAwaited. A ready notification drops the
 * matching subscription and lowers the count.
 */
#include "foundation/framework/ReadinessTracker.h"

#include <algorithm>

namespace TavrinPackages::Tech::Structure
{

void ReadinessTracker::Listen(std::shared_ptr<IViewModel> viewModel, ReadyCallback onChanged,
                              engine::ObjectId owner)
{
    engine::EventToken token = viewModel->ReadyStateChanged().Subscribe(std::move(onChanged), owner);
    m_Subscriptions.push_back({std::move(viewModel), token});
}

bool ReadinessTracker::OnReadyStateChanged(IViewModel& viewModel, bool ready)
{
    if (ready)
    {
        auto it = std::find_if(m_Subscriptions.begin(), m_Subscriptions.end(),
                               [&](const Subscription& s) { return s.viewModel.get() == &viewModel; });
        if (it != m_Subscriptions.end())
        {
            it->viewModel->ReadyStateChanged().Unsubscribe(it->token);
            m_Subscriptions.erase(it);
        }
        // Runs even without a matching subscription, as when a view accepts an already ready
        // view-model. With two awaited, the first gives 1 and false, the second 0 and true.
        --m_Awaited;
    }
    return m_Awaited == 0;
}

void ReadinessTracker::UnsubscribeAll()
{
    for (Subscription& subscription : m_Subscriptions)
        subscription.viewModel->ReadyStateChanged().Unsubscribe(subscription.token);
    // The awaited count keeps its value.
    m_Subscriptions.clear();
}

} // namespace TavrinPackages::Tech::Structure
