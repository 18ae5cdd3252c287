/*
 * Hands out slot ids for objects, reusing the most recently freed slot before growing the table.
 * Each registration advances the slot's generation, which is how ids of earlier occupants stop
 * matching.
 */
#include "engine/core/ObjectTable.h"

#include "engine/base/Assert.h"

namespace engine
{
namespace
{
// The table outlives every static that owns objects (it is never destroyed), so objects freed during the
// process's exit still find it.
std::vector<uint32_t>& FreeSlots()
{
    static auto* free = new std::vector<uint32_t>();
    return *free;
}
size_t s_LiveCount = 0;
} // namespace

std::vector<ObjectTable::Slot>& ObjectTable::Slots()
{
    static auto* slots = new std::vector<Slot>();
    return *slots;
}

ObjectId ObjectTable::Register(Object* object)
{
    auto& slots = Slots();
    auto& free = FreeSlots();
    uint32_t index;
    if (!free.empty())
    {
        index = free.back();
        free.pop_back();
    }
    else
    {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    Slot& slot = slots[index];
    slot.object = object;
    // A new slot starts at generation 1. After 4294967295 the sum wraps to 0, which is reserved
    // for null ids, so 1 is used instead.
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    ++s_LiveCount;
    return {index, slot.generation};
}

void ObjectTable::Unregister(ObjectId id)
{
    auto& slots = Slots();
    ENGINE_ASSERT(id.index < slots.size() && slots[id.index].generation == id.generation,
                  "unregistering an id that is not live");
    // The generation stays as it is until the slot is reused, so the null pointer is what makes
    // old ids resolve to nothing meanwhile.
    slots[id.index].object = nullptr;
    FreeSlots().push_back(id.index);
    --s_LiveCount;
}

size_t ObjectTable::LiveCount()
{
    return s_LiveCount;
}

} // namespace engine
