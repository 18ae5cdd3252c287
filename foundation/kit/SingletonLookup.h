#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <mutex>
#include <string_view>

namespace foundation
{

// The scene-singleton lookup shared by the game's and the publisher kit's singleton bases: under the lock,
// the cached live manager, or else the first active one of type T (derived types included) in the loaded
// scenes, with one warning when the scene holds more than one. Never creates a manager.
template <typename T>
T* LookUpSingleton(engine::Handle<T>& cache, std::mutex& lock, std::string_view warningPrefix)
{
    std::lock_guard guard(lock);
    if (T* cached = cache.Get())
        return cached;
    T* found = engine::Runtime::FindObjectOfType<T>();
    cache = found;
    if (found && engine::Runtime::FindObjectsOfType<T>().size() >= 2)
        engine::Log::Warning("{}{}", warningPrefix, T::StaticType().Name());
    return found;
}

} // namespace foundation
