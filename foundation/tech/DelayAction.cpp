/*
 * Extends the countdown's end with an action tied to an optional owner, which is looked up only
 * when the delay runs out.
 */
#include "foundation/tech/DelayAction.h"

#include "engine/core/ObjectTable.h"

namespace TavrinPackages::Tech
{

ENGINE_REGISTER_TYPE(DelayAction, "TavrinPackages.Tech.DelayAction") {}

DelayAction& DelayAction::SetAction(std::function<void()> action)
{
    m_Action = std::move(action);
    return *this;
}

DelayAction& DelayAction::SetAction(const engine::DataEvent& action)
{
    m_Action = [action]() { action.Invoke(); };
    return *this;
}

DelayAction& DelayAction::SetDelay(float delay)
{
    // Hides the base setter to return DelayAction, so SetOwner can still follow in a chain.
    Delay::SetDelay(delay);
    return *this;
}

DelayAction& DelayAction::SetOwner(const engine::Object* owner)
{
    // An id is kept instead of a pointer, so a destroyed owner can be detected without touching
    // it.
    m_Owner = owner ? owner->GetId() : engine::ObjectId{};
    return *this;
}

bool DelayAction::OwnerGone() const
{
    return !m_Owner.IsNull() && !engine::ObjectTable::Resolve(m_Owner);
}

void DelayAction::OnTimeOut()
{
    if (!Finish())
        return;
    if (OnDelayCompleted)
        OnDelayCompleted();
    // A lost owner suppresses only these three calls; OnDelayCompleted has already run and the
    // object is still destroyed.
    if (!OwnerGone())
    {
        if (OnActionStart)
            OnActionStart();
        if (m_Action)
            m_Action();
        if (OnActionCompleted)
            OnActionCompleted();
    }
    DestroySelf();
}

} // namespace TavrinPackages::Tech
