/*
 * Keeps the cohort name, the items by class name and the in-use flag in one shared state object
 * behind static accessors. The flag is merely stored: clearing it does not hide the cohort or the
 * items from the lookups here.
 */
#include "engine/services/RemoteConfig.h"

#include <map>

namespace engine
{
namespace
{
struct RemoteConfigState
{
    std::string cohort;
    // The transparent comparator lets `find` take a string_view without building a std::string.
    std::map<std::string, nlohmann::json, std::less<>> items;
    bool inUse = true;
};

RemoteConfigState& State()
{
    static RemoteConfigState state;
    return state;
}
} // namespace

const std::string& RemoteConfig::CohortName()
{
    return State().cohort;
}

void RemoteConfig::SetCohortName(std::string name)
{
    State().cohort = std::move(name);
}

const nlohmann::json* RemoteConfig::Item(std::string_view className)
{
    auto& items = State().items;
    auto it = items.find(className);
    return it == items.end() ? nullptr : &it->second;
}

void RemoteConfig::SetItem(std::string className, nlohmann::json item)
{
    State().items[std::move(className)] = std::move(item);
}

void RemoteConfig::RemoveItem(std::string_view className)
{
    auto& items = State().items;
    // Erases through the iterator, since erasing by a string_view key needs C++23.
    if (auto it = items.find(className); it != items.end())
        items.erase(it);
}

void RemoteConfig::SetItems(const nlohmann::json& items)
{
    // Clearing comes before the type check, so an array or null leaves no items behind.
    State().items.clear();
    if (!items.is_object())
        return;
    for (const auto& [name, item] : items.items())
        State().items[name] = item;
}

std::size_t RemoteConfig::ItemCount()
{
    return State().items.size();
}

bool RemoteConfig::IsInUse()
{
    return State().inUse;
}

void RemoteConfig::SetInUse(bool inUse)
{
    State().inUse = inUse;
}

void RemoteConfig::ResetForTests()
{
    State() = {};
}

} // namespace engine
