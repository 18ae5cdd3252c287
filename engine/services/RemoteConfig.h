#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace engine
{

// Stand-in for the remote-configuration and A/B-testing service: the player's cohort name and one item per
// record class, each a JSON object of field values keyed by field name. Filled from the services file at
// start-up (Services::Start) and by tests; the SDK facade decides what a missing cohort or item means.
// Main thread only.
class RemoteConfig
{
public:
    // The cohort name as the service holds it; may be empty (no cohort).
    static const std::string& CohortName();
    static void SetCohortName(std::string name);

    // The item for the record class `className` ("GeneralConfig"), or nullptr when the service sent none.
    // Valid until the item is set or removed.
    static const nlohmann::json* Item(std::string_view className);
    static void SetItem(std::string className, nlohmann::json item);
    static void RemoveItem(std::string_view className);
    // Replaces every item: `items` is an object of class name -> item (anything else clears them).
    static void SetItems(const nlohmann::json& items);
    static std::size_t ItemCount();

    // The SDK's "uses remote configuration" setting (true by default).
    static bool IsInUse();
    static void SetInUse(bool inUse);

    static void ResetForTests();
};

} // namespace engine
