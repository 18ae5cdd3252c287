#pragma once

#include "engine/core/ObjectTable.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine
{

// The objects and components of a clone: source id -> copy id. A handle field that names something inside the
// cloned tree is pointed at the copy; one that names anything else is kept. Filled while the copy is built,
// sealed (sorted) before fields are copied.
class CloneContext
{
public:
    void Add(ObjectId source, ObjectId copy) { m_Copies.emplace_back(source, copy); }
    void Seal() { std::sort(m_Copies.begin(), m_Copies.end(), Less); }

    ObjectId Remap(ObjectId source) const
    {
        auto it =
            std::lower_bound(m_Copies.begin(), m_Copies.end(), std::make_pair(source, ObjectId{}), Less);
        return it != m_Copies.end() && it->first == source ? it->second : source;
    }

private:
    static bool Less(const std::pair<ObjectId, ObjectId>& a, const std::pair<ObjectId, ObjectId>& b)
    {
        return a.first.index != b.first.index ? a.first.index < b.first.index
                                              : a.first.generation < b.first.generation;
    }
    std::vector<std::pair<ObjectId, ObjectId>> m_Copies;
};

} // namespace engine
