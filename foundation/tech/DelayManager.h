#pragma once

#include "engine/core/DataEvent.h"
#include "foundation/tech/Delay.h"
#include "foundation/tech/DelayAction.h"

#include <functional>

namespace TavrinPackages::Tech
{

// Makes delayers: each on a new root object of the active scene named "Delayer : Pending", in state
// WaitToStart. Nothing runs until the caller calls Begin(). The object is not kept across scene loads, so a
// scene change drops a pending delay.
class DelayManager
{
public:
    static DelayAction& CreateDelayer(std::function<void()> action, float delay);
    static DelayAction& CreateDelayer(const engine::DataEvent& action, float delay);
    // A bare delayer without an action.
    static Delay& CreateDelayer(float delay);
};

// `ExtendedAction::Delay(action, seconds).Begin()` runs the action after the delay. `owner`, when given, is
// the object the action depends on: the action does not run once it has been destroyed.
namespace ExtendedAction
{
DelayAction& Delay(std::function<void()> action, float delay, const engine::Object* owner = nullptr);
DelayAction& Delay(const engine::DataEvent& action, float delay, const engine::Object* owner = nullptr);
} // namespace ExtendedAction

} // namespace TavrinPackages::Tech
