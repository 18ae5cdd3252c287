#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "foundation/tech/SingletonMB.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace TavrinPackages::Tech
{

// Named pools of copies of a template object, so that frequent effects and scenery are reused rather than
// made and destroyed. Free copies wait, inactive, as children of the manager's object. An unlimited pool
// grows when it runs dry; a limited one takes back its oldest busy copy. Lives in the main scene; pools go
// with it.
//
// Copies are held by handle: a copy its user destroyed, free or busy, is dropped from the pool. A pool whose
// template is missing or destroyed hands out nothing once its stored copies are used up.
class PoolManager : public SingletonMB<PoolManager>
{
    ENGINE_TYPE(PoolManager, engine::Component)
public:
    struct Pool
    {
        bool m_LimitedPool = false;
        engine::Handle<const engine::GameObject> m_Template;
        // Free copies, the last freed on top (at the back).
        std::vector<engine::Handle<engine::GameObject>> m_FreeInstances;
        // Handed-out copies, the oldest first.
        std::vector<engine::Handle<engine::GameObject>> m_BusyInstances;
    };

    // Registers a pool and fills it with `initialCount` inactive copies named after the template with their
    // index ("Coin0", "Coin1", ...). Nothing when the name is taken. A missing template is warned about and
    // the pool registered empty.
    void CreatePool(std::string_view name, const engine::GameObject* prefab, int initialCount,
                    bool limitedPool);
    bool PoolExists(std::string_view id) const;
    // An active copy for use, or nullptr (logged when there is no such pool). Valid until its user destroys
    // it; give it back with FreeInstance.
    engine::GameObject* GetInstance(std::string_view id);
    // Deactivates the copy and keeps it, under the manager's object, for the next GetInstance.
    void FreeInstance(std::string_view id, engine::GameObject& instance);
    // Destroys the pool's free copies and forgets the pool; busy copies live on as ordinary objects.
    void ReleasePool(std::string_view id);

    // The pool of that name, or nullptr (for inspection).
    const Pool* FindPool(std::string_view id) const;

private:
    Pool* Find(std::string_view id);
    void MakeStoredCopies(Pool& pool, int count);
    engine::GameObject* HandOutFree(Pool& pool);
    void Store(Pool& pool, engine::GameObject& instance);

    std::map<std::string, Pool, std::less<>> m_Pools;
};

} // namespace TavrinPackages::Tech
