#pragma once

#include "engine/core/Handle.h"

#include <cstddef>
#include <vector>

namespace engine
{

// The enabled instances of a component class, in the order they were enabled: the class adds an instance in
// its enable callback and removes it in its disable callback. Entries are handles, so an instance freed
// without its disable callback (a runtime reset frees objects without callbacks) reads as gone and is
// skipped. Main thread only.
template <typename T> class EnabledInstances
{
public:
    // Appends `instance`: it comes after every instance enabled before it.
    void Add(T& instance) { m_Entries.push_back(Handle<T>(&instance)); }

    // Takes `instance` out (and any entry that went). Safe during ForEach: an instance removed before its
    // turn is not visited.
    void Remove(const T& instance)
    {
        for (Handle<T>& entry : m_Entries)
            if (T* live = entry.Get(); !live || live == &instance)
                entry = nullptr;
        if (m_Visits == 0)
            Compact();
    }

    // Calls visit(T&) on each live instance in enable order. Instances added during the visit wait for the
    // next one; instances removed during it before their turn are skipped.
    template <typename Visit> void ForEach(Visit&& visit)
    {
        ++m_Visits;
        const VisitEnd end{*this};
        const size_t count = m_Entries.size();
        for (size_t i = 0; i < count; ++i)
            if (T* instance = m_Entries[i].Get())
                visit(*instance);
    }

    // The live instances in enable order; the pointers are valid until an instance is destroyed.
    std::vector<T*> Live()
    {
        std::vector<T*> live;
        live.reserve(m_Entries.size());
        ForEach([&](T& instance) { live.push_back(&instance); });
        return live;
    }

    // The instance enabled first among the live ones; nullptr when there is none.
    T* First()
    {
        for (const Handle<T>& entry : m_Entries)
            if (T* instance = entry.Get())
                return instance;
        return nullptr;
    }

    bool Empty() { return First() == nullptr; }

    // Forgets every instance (for resets; not during ForEach).
    void Clear() { m_Entries.clear(); }

private:
    // Ends a visit, also when the visitor throws: the entries removed during the outermost visit go.
    struct VisitEnd
    {
        EnabledInstances& owner;
        ~VisitEnd()
        {
            if (--owner.m_Visits == 0)
                owner.Compact();
        }
    };

    void Compact()
    {
        std::erase_if(m_Entries, [](const Handle<T>& entry) { return !entry; });
    }

    std::vector<Handle<T>> m_Entries;
    int m_Visits = 0; // ForEach calls under way (a visitor may visit again)
};

} // namespace engine
