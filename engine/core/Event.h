#pragma once

#include "engine/core/ObjectTable.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine
{

// Identifies one subscription; unsubscribing a stale or empty token does nothing.
struct EventToken
{
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace detail
{
// One sequence for the tokens of every event, whatever its signature: a token never names a subscription of
// another event.
inline uint64_t NextEventTokenId()
{
    static uint64_t next = 0;
    return ++next;
}
} // namespace detail

// A multicast event (static events of the game are `static inline Event<...>` members). Listeners run
// synchronously in subscription order. A raise walks a snapshot of the listeners taken when it begins: one
// removed during the raise is still called in that raise, one added is not. Raising is re-entrant. A listener
// given an owner object is skipped once that owner has been destroyed.
template <typename... Args> class Event
{
public:
    using Callback = std::function<void(Args...)>;

    EventToken Subscribe(Callback callback, ObjectId owner = {})
    {
        auto listener =
            std::make_shared<Listener>(Listener{detail::NextEventTokenId(), owner, std::move(callback)});
        m_Listeners.push_back(listener);
        return {listener->id};
    }
    template <typename Owner> EventToken Subscribe(const Owner* owner, Callback callback)
    {
        return Subscribe(std::move(callback), owner->GetId());
    }

    void Unsubscribe(EventToken& token)
    {
        if (!token)
            return;
        auto it = std::find_if(m_Listeners.begin(), m_Listeners.end(),
                               [&](const std::shared_ptr<Listener>& l) { return l->id == token.id; });
        if (it != m_Listeners.end())
            m_Listeners.erase(it);
        token = {};
    }

    void Raise(Args... args) const
    {
        if (m_Listeners.empty())
            return;
        const std::vector<std::shared_ptr<Listener>> snapshot = m_Listeners;
        for (const auto& listener : snapshot)
        {
            if (!listener->owner.IsNull() && !ObjectTable::Resolve(listener->owner))
                continue;
            listener->callback(args...);
        }
    }

    bool HasListeners() const { return !m_Listeners.empty(); }
    size_t ListenerCount() const { return m_Listeners.size(); }
    void Clear() { m_Listeners.clear(); }

private:
    struct Listener
    {
        uint64_t id;
        ObjectId owner;
        Callback callback;
    };
    std::vector<std::shared_ptr<Listener>> m_Listeners;
};

} // namespace engine
