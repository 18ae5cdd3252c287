#pragma once

#include "engine/base/Assert.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// Operations on any list of values. The mutating ones take the list by pointer: a null list is logged as an
// error, as is an index out of range, and the list is left unchanged. Indexes must not be negative (a
// caller error). Draws come from the shared random source, in call order.
namespace TavrinPackages::Tech::ExtensionMethodsList
{

namespace detail
{
inline int Count(const auto& list)
{
    return static_cast<int>(list.size());
}
inline void CheckNotNegative(std::initializer_list<int> indexes)
{
    for (int index : indexes)
        ENGINE_ASSERT(index >= 0, "list indexes must not be negative");
}
} // namespace detail

// An element at an index drawn uniformly in [0, count); T{} for an empty list (no draw is taken).
template <typename T> T GetRandomValue(const std::vector<T>& list)
{
    if (list.empty())
        return T{};
    return list[static_cast<size_t>(engine::Random::Range(0, detail::Count(list)))];
}

// True when every element of `values` occurs in `source` (a repeated value needs only one occurrence); true
// for no values.
template <typename T> bool ContainsAll(const std::vector<T>& source, const std::vector<T>& values)
{
    std::vector<T> copy = values;
    for (const T& value : values)
        if (std::find(source.begin(), source.end(), value) != source.end())
            if (auto it = std::find(copy.begin(), copy.end(), value); it != copy.end())
                copy.erase(it);
    return copy.empty();
}

template <typename T> void Swap(std::vector<T>* list, int firstIndex, int secondIndex)
{
    if (!list)
    {
        engine::Log::Error("Can't swap indexes, the list is null");
        return;
    }
    detail::CheckNotNegative({firstIndex, secondIndex});
    const int count = detail::Count(*list);
    if (firstIndex >= count || secondIndex >= count)
    {
        engine::Log::Error("Can't swap indexes, the list is out of range : {} > {}",
                           std::max(firstIndex, secondIndex), count);
        return;
    }
    std::swap((*list)[static_cast<size_t>(firstIndex)], (*list)[static_cast<size_t>(secondIndex)]);
}

// For each index i in order, swaps element i with one drawn from the whole list (not only the tail), so the
// orders are not all equally likely; kept as the kit does it.
template <typename T> void Shuffle(std::vector<T>* list)
{
    if (!list)
    {
        engine::Log::Error("Can't shuffle, the list is null");
        return;
    }
    const int count = detail::Count(*list);
    for (int i = 0; i < count; ++i)
        Swap(list, i, engine::Random::Range(0, count));
}

// Rotates by `offset` places: +1 moves the last element to the front, -1 the first to the end. The absolute
// offset must be below the count (a shift of 0 on an empty list is refused too).
template <typename T> void Shift(std::vector<T>* list, int offset)
{
    if (!list)
    {
        engine::Log::Error("Can't shift, the list is null");
        return;
    }
    const int count = detail::Count(*list);
    const int magnitude = offset < 0 ? -offset : offset;
    if (magnitude >= count)
    {
        engine::Log::Error("Can't shift, the list does not have enough elements");
        return;
    }
    if (offset > 0)
        std::rotate(list->begin(), list->end() - offset, list->end());
    else
        std::rotate(list->begin(), list->begin() + magnitude, list->end());
}

// Exchanges the ranges [baseFirstIndex, baseSecondIndex] and [destFirstIndex, destSecondIndex] (both ends
// included; the ranges may differ in length and come in either order, but must not overlap). What lies
// between them stays in place.
template <typename T>
void SwapRange(std::vector<T>* list, int baseFirstIndex, int baseSecondIndex, int destFirstIndex,
               int destSecondIndex)
{
    if (!list)
    {
        engine::Log::Error("Can't swap index range, the list is null");
        return;
    }
    detail::CheckNotNegative({baseFirstIndex, baseSecondIndex, destFirstIndex, destSecondIndex});
    const int count = detail::Count(*list);
    const int largest = std::max({baseFirstIndex, baseSecondIndex, destFirstIndex, destSecondIndex});
    if (largest >= count)
    {
        engine::Log::Error("Can't swap index range, the list is out of range : {} > {}", largest, count);
        return;
    }
    if (baseFirstIndex > baseSecondIndex || destFirstIndex > destSecondIndex)
    {
        engine::Log::Error(
            "Can't swap index range, baseFirstIndex < baseSecondIndex OR destFirstIndex < destSecondIndex");
        return;
    }
    const bool baseFirst = baseFirstIndex < destFirstIndex;
    const int lowFirst = baseFirst ? baseFirstIndex : destFirstIndex;
    const int lowLast = baseFirst ? baseSecondIndex : destSecondIndex;
    const int highFirst = baseFirst ? destFirstIndex : baseFirstIndex;
    const int highLast = baseFirst ? destSecondIndex : baseSecondIndex;
    if (lowLast >= highFirst)
    {
        engine::Log::Error("Can't swap index range, the ranges overlap");
        return;
    }
    // [low][middle][high] becomes [high][middle][low].
    auto begin = list->begin();
    std::vector<T> result(begin, begin + lowFirst);
    result.insert(result.end(), begin + highFirst, begin + highLast + 1);
    result.insert(result.end(), begin + lowLast + 1, begin + highFirst);
    result.insert(result.end(), begin + lowFirst, begin + lowLast + 1);
    result.insert(result.end(), begin + highLast + 1, list->end());
    *list = std::move(result);
}

} // namespace TavrinPackages::Tech::ExtensionMethodsList
