/*
 * Keeps named pools whose copies move between a free and a busy list of handles. GetInstance drops
 * dead handles, then tries a free copy, then either recycles the oldest busy copy of a limited
 * pool or instantiates a new one. FreeInstance and the recycling both go through Store, and each
 * reuse goes through HandOutFree, so the two lists change together.
 */
#include "foundation/tech/PoolManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>

namespace TavrinPackages::Tech
{

ENGINE_REGISTER_TYPE(PoolManager, "TavrinPackages.Tech.PoolManager") {}

namespace
{
using Copies = std::vector<engine::Handle<engine::GameObject>>;

// Drops copies that their users destroyed (or marked for destruction).
void Prune(Copies& copies)
{
    // The handle is tested before it is dereferenced. Survivors keep their order, which
    // GetInstance relies on: busy front is the oldest, free back the last freed.
    std::erase_if(copies, [](const engine::Handle<engine::GameObject>& copy)
                  { return !copy || copy->IsMarkedForDestroy(); });
}

bool Holds(const Copies& copies, const engine::GameObject& instance)
{
    return std::any_of(copies.begin(), copies.end(),
                       [&](const engine::Handle<engine::GameObject>& copy)
                       { return copy.Get() == &instance; });
}

void LogNoPrefab(std::string_view name)
{
    engine::Log::Error("There is no prefab for the pool {}", name);
}
} // namespace

void PoolManager::CreatePool(std::string_view name, const engine::GameObject* prefab, int initialCount,
                             bool limitedPool)
{
    if (m_Pools.contains(name))
        return;
    Pool pool;
    pool.m_LimitedPool = limitedPool;
    pool.m_Template = prefab;
    if (prefab)
        MakeStoredCopies(pool, initialCount);
    else
        engine::Log::Warning("There is no prefab for the pool {}", name);
    m_Pools.emplace(std::string(name), std::move(pool));
}

// Needs a live template, which CreatePool checks first. A count of zero or less makes nothing.
// With a count of 3 the first copy handed out is number 2, since the free list is used from its
// back.
void PoolManager::MakeStoredCopies(Pool& pool, int count)
{
    const engine::GameObject& prefab = *pool.m_Template;
    for (int i = 0; i < count; ++i)
    {
        engine::GameObject& copy = engine::Runtime::Instantiate(prefab, &GetTransform());
        copy.SetName(prefab.GetName() + std::to_string(i));
        copy.SetActive(false);
        pool.m_FreeInstances.emplace_back(&copy);
    }
}

bool PoolManager::PoolExists(std::string_view id) const
{
    return m_Pools.contains(id);
}

const PoolManager::Pool* PoolManager::FindPool(std::string_view id) const
{
    auto it = m_Pools.find(id);
    return it == m_Pools.end() ? nullptr : &it->second;
}

PoolManager::Pool* PoolManager::Find(std::string_view id)
{
    auto it = m_Pools.find(id);
    return it == m_Pools.end() ? nullptr : &it->second;
}

engine::GameObject* PoolManager::GetInstance(std::string_view id)
{
    Pool* pool = Find(id);
    if (!pool)
    {
        engine::Log::Error("There is no pool for the object {} ! can't return any object", id);
        return nullptr;
    }
    Prune(pool->m_FreeInstances);
    Prune(pool->m_BusyInstances);
    if (!pool->m_FreeInstances.empty())
        return HandOutFree(*pool);
    if (pool->m_LimitedPool)
    {
        // A limited pool never grows after creation, so with no copies left it has nothing to
        // give.
        if (pool->m_BusyInstances.empty())
            return nullptr;
        engine::GameObject& oldest = *pool->m_BusyInstances.front();
        // The free list is empty here, so the copy stored is the very one handed out next: busy A,
        // B, C becomes B, C, A and A is returned, although its earlier user may still point to it.
        Store(*pool, oldest);
        return HandOutFree(*pool);
    }
    const engine::GameObject* prefab = pool->m_Template.Get();
    if (!prefab || prefab->IsMarkedForDestroy())
    {
        LogNoPrefab(id);
        return nullptr;
    }
    engine::GameObject& copy = engine::Runtime::Instantiate(*prefab);
    pool->m_BusyInstances.emplace_back(&copy);
    return &copy;
}

// Needs a non-empty, freshly pruned free list, as the back handle is dereferenced unchecked.
engine::GameObject* PoolManager::HandOutFree(Pool& pool)
{
    engine::GameObject& copy = *pool.m_FreeInstances.back();
    pool.m_FreeInstances.pop_back();
    pool.m_BusyInstances.emplace_back(&copy);
    copy.SetActive(true);
    return &copy;
}

void PoolManager::FreeInstance(std::string_view id, engine::GameObject& instance)
{
    Pool* pool = Find(id);
    if (!pool)
    {
        engine::Log::Error("There is no pool for the object {} ! can't free this object", id);
        return;
    }
    Store(*pool, instance);
}

void PoolManager::Store(Pool& pool, engine::GameObject& instance)
{
    instance.SetActive(false);
    instance.GetTransform().SetParent(&GetTransform());
    // Freeing a copy twice must not list it twice, or two users would be handed the same object.
    if (Holds(pool.m_FreeInstances, instance))
        return;
    std::erase_if(pool.m_BusyInstances,
                  [&](const engine::Handle<engine::GameObject>& copy) { return copy.Get() == &instance; });
    pool.m_FreeInstances.emplace_back(&instance);
}

void PoolManager::ReleasePool(std::string_view id)
{
    auto it = m_Pools.find(id);
    if (it == m_Pools.end())
        return;
    // This list has not been pruned, so a handle may be empty.
    for (const engine::Handle<engine::GameObject>& copy : it->second.m_FreeInstances)
        if (engine::GameObject* object = copy.Get())
            engine::Runtime::Destroy(object);
    m_Pools.erase(it);
}

} // namespace TavrinPackages::Tech
