#pragma once

#include "engine/core/Event.h"
#include "engine/core/ObjectTable.h"
#include "foundation/framework/ViewModel.h"

#include <functional>
#include <memory>
#include <vector>

namespace TavrinPackages::Tech::Structure
{

// The view-models a service or a view waits for: how many are still awaited, and the readiness subscriptions
// of those present but not ready yet. The owner decides what happens once none is awaited.
class ReadinessTracker
{
public:
    using ReadyCallback = std::function<void(IViewModel&, bool)>;

    int Awaited() const { return m_Awaited; }
    void CountAwaited() { ++m_Awaited; }
    // Counts one awaited view-model off; true when none is awaited any more.
    bool CountOff() { return --m_Awaited == 0; }

    // Listens to the view-model's readiness: `onChanged` runs at each change, while the subscription lasts
    // (with an `owner`, only while that object lives).
    void Listen(std::shared_ptr<IViewModel> viewModel, ReadyCallback onChanged, engine::ObjectId owner = {});
    // A listened view-model's readiness changed: once ready, its subscription goes and it counts off. True
    // when none is awaited any more.
    bool OnReadyStateChanged(IViewModel& viewModel, bool ready);

    void UnsubscribeAll();

private:
    struct Subscription
    {
        std::shared_ptr<IViewModel> viewModel;
        engine::EventToken token;
    };

    int m_Awaited = 0;
    std::vector<Subscription> m_Subscriptions;
};

} // namespace TavrinPackages::Tech::Structure
