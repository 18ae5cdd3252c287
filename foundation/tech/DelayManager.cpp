/*
 * Each factory builds a fresh object with its delayer and configures it through the chainable
 * setters, leaving Begin to the caller; the ExtendedAction functions add an owner on top.
 */
#include "foundation/tech/DelayManager.h"

#include "engine/core/GameObject.h"

namespace TavrinPackages::Tech
{
namespace
{
template <typename T> T& NewDelayer()
{
    // The object owns the component, so the returned reference is valid only as long as the object
    // lives.
    engine::GameObject& object = engine::GameObject::Create("Delayer : Pending");
    return *object.AddComponent<T>();
}
} // namespace

DelayAction& DelayManager::CreateDelayer(std::function<void()> action, float delay)
{
    return NewDelayer<DelayAction>().SetAction(std::move(action)).SetDelay(delay);
}

DelayAction& DelayManager::CreateDelayer(const engine::DataEvent& action, float delay)
{
    return NewDelayer<DelayAction>().SetAction(action).SetDelay(delay);
}

Delay& DelayManager::CreateDelayer(float delay)
{
    return NewDelayer<Delay>().SetDelay(delay);
}

namespace ExtendedAction
{
DelayAction& Delay(std::function<void()> action, float delay, const engine::Object* owner)
{
    // A null owner clears the id, and the action then runs unconditionally at the end.
    return DelayManager::CreateDelayer(std::move(action), delay).SetOwner(owner);
}

DelayAction& Delay(const engine::DataEvent& action, float delay, const engine::Object* owner)
{
    return DelayManager::CreateDelayer(action, delay).SetOwner(owner);
}
} // namespace ExtendedAction

} // namespace TavrinPackages::Tech
