#pragma once

#include "engine/core/ObjectTable.h"

#include <cstdint>
#include <unordered_map>

namespace engine
{

struct ObjectIdHash
{
    size_t operator()(ObjectId id) const { return (static_cast<uint64_t>(id.generation) << 32) ^ id.index; }
};

// The objects and components of a clone: source id -> copy id. A handle field that names something inside the
// cloned tree is pointed at the copy; one that names anything else is kept.
struct CloneContext
{
    std::unordered_map<ObjectId, ObjectId, ObjectIdHash> copies;

    ObjectId Remap(ObjectId source) const
    {
        auto it = copies.find(source);
        return it == copies.end() ? source : it->second;
    }
};

} // namespace engine
