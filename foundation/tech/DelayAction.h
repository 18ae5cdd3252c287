#pragma once

#include "engine/core/DataEvent.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "foundation/tech/Delay.h"

#include <functional>

namespace TavrinPackages::Tech
{

// A delayer that runs an action when it runs out: OnDelayCompleted, OnActionStart, the action,
// OnActionCompleted (each when set), then its object is destroyed. Starts with a 1 s interval on the
// unscaled clock.
//
// An action that uses some scene object should name it as the owner: once the owner is destroyed the action
// (and its start and completion callbacks) no longer run.
class DelayAction : public Delay
{
    ENGINE_TYPE(DelayAction, Delay)
public:
    std::function<void()> OnActionStart;
    std::function<void()> OnActionCompleted;

    DelayAction& SetAction(std::function<void()> action);
    // A data-bound event as the action (copied).
    DelayAction& SetAction(const engine::DataEvent& action);
    DelayAction& SetDelay(float delay);
    // The object whose life the action depends on; nullptr for none.
    DelayAction& SetOwner(const engine::Object* owner);

protected:
    void OnTimeOut() override;

private:
    bool OwnerGone() const;

    std::function<void()> m_Action;
    engine::ObjectId m_Owner;
};

} // namespace TavrinPackages::Tech
