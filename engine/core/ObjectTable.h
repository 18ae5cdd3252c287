#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine
{

class Object;

// Identity of a runtime object: a slot index plus the slot's generation when the object took it. A slot is
// reused only with a new generation, so an id of a destroyed object never resolves to its successor.
struct ObjectId
{
    uint32_t index = 0;
    uint32_t generation = 0; // 0 never names a live object

    bool IsNull() const { return generation == 0; }
    friend bool operator==(ObjectId a, ObjectId b) = default;
};

// The slot table behind every handle. Objects register at construction and leave at destruction; Resolve
// answers nullptr for an id whose object has gone.
class ObjectTable
{
public:
    static ObjectId Register(Object* object);
    static void Unregister(ObjectId id);
    static Object* Resolve(ObjectId id)
    {
        auto& slots = Slots();
        if (id.index >= slots.size())
            return nullptr;
        const Slot& slot = slots[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    static size_t LiveCount();

private:
    struct Slot
    {
        Object* object = nullptr;
        uint32_t generation = 0;
    };
    static std::vector<Slot>& Slots();
};

} // namespace engine
