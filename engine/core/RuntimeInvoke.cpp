// Delayed and repeated calls of registered methods by name (Component::Invoke, InvokeRepeating), run on game
// time after the routines each frame.
#include "engine/core/Runtime.h"

#include "engine/core/Log.h"
#include "engine/core/RuntimeState.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine
{
using detail::InvokeEntry;
using detail::RuntimeState;
using detail::State;

// Looks the method up once and stores the result, so RunInvokes needs no search by name. A
// negative delay counts as 0.
void Runtime::ScheduleInvoke(Component& owner, std::string_view method, double delay, double interval,
                             bool repeat)
{
    const TypeInfo* declaring = nullptr;
    const MethodInfo* info = owner.GetType().FindMethod(method, &declaring);
    if (!info)
    {
        Log::Error("Invoke: {} has no method \"{}\" registered", owner.GetType().Name(), method);
        return;
    }
    // Such an interval would never move the due time forward.
    if (repeat && interval <= 0)
    {
        Log::Error("InvokeRepeating: \"{}\" needs an interval above 0, got {}", method, interval);
        return;
    }
    State().invokes.push_back({owner.GetId(), std::string(method), info, declaring,
                               Time::GameTime() + std::max(delay, 0.0), interval, repeat, false});
}

void Runtime::RunInvokes()
{
    RuntimeState& s = State();
    // Invokes added by the called methods lie beyond this count and wait for the next run.
    const size_t count = s.invokes.size();
    for (size_t i = 0; i < count && i < s.invokes.size(); ++i)
    {
        InvokeEntry& entry = s.invokes[i];
        if (entry.cancelled || entry.next > Time::GameTime())
            continue;
        auto* owner = dynamic_cast<Component*>(ObjectTable::Resolve(entry.owner));
        if (!owner || owner->IsMarkedForDestroy())
        {
            entry.cancelled = true;
            continue;
        }
        // Settled before the call, so a cancel made inside the method holds. Counting from the due
        // time avoids drift: due at 1.0 with interval 0.5, a call at 1.2 is next due at 1.5, not
        // 1.7.
        if (entry.repeat)
            entry.next += entry.interval;
        else
            entry.cancelled = true;
        const MethodInfo* info = entry.info;
        // The cast to void* yields the address of the complete object, from which UpcastTo finds
        // the part belonging to the declaring type.
        void* target = owner->GetType().UpcastTo(*entry.declaring, dynamic_cast<void*>(owner));
        info->call(target, {}); // may add or cancel invokes: `entry` is not used after this
    }
    s.invokes.erase(
        std::remove_if(s.invokes.begin(), s.invokes.end(), [](const InvokeEntry& e) { return e.cancelled; }),
        s.invokes.end());
}

// Only flags the entries, since it may be called from a method RunInvokes is calling; the erase
// there removes them. With `all` set, the name is ignored.
void Runtime::CancelInvokes(const Component& owner, std::string_view method, bool all)
{
    for (InvokeEntry& entry : State().invokes)
        if (entry.owner == owner.GetId() && (all || entry.method == method))
            entry.cancelled = true;
}

bool Runtime::HasInvoke(const Component& owner, std::string_view method, bool any)
{
    for (const InvokeEntry& entry : State().invokes)
        if (!entry.cancelled && entry.owner == owner.GetId() && (any || entry.method == method))
            return true;
    return false;
}

} // namespace engine
