/*
 * Keeps one reachability value for the whole process, which Set overwrites and Current returns,
 * and translates values to and from option names. Parse and Name search the same table, so the
 * name of a listed value parses back to that value.
 */
#include "engine/platform/Reachability.h"

#include "engine/core/TestReset.h"

#include <array>
#include <utility>

namespace engine
{
namespace
{
constexpr NetworkReachability kDefault = NetworkReachability::ReachableViaLocalAreaNetwork;

constexpr std::array<std::pair<NetworkReachability, std::string_view>, 3> kNames = {{
    {NetworkReachability::NotReachable, "none"},
    {NetworkReachability::ReachableViaCarrierDataNetwork, "carrier"},
    {NetworkReachability::ReachableViaLocalAreaNetwork, "local"},
}};

// The static is built on the first call, so it is ready even for callers that run during another
// file's static initialisation.
NetworkReachability& State()
{
    static NetworkReachability reachability = kDefault;
    return reachability;
}
} // namespace

NetworkReachability Reachability::Current()
{
    return State();
}

void Reachability::Set(NetworkReachability reachability)
{
    State() = reachability;
}

std::optional<NetworkReachability> Reachability::Parse(std::string_view name)
{
    // The match is exact and case-sensitive: "Local" gives nullopt.
    for (const auto& [value, text] : kNames)
        if (text == name)
            return value;
    return std::nullopt;
}

std::string_view Reachability::Name(NetworkReachability reachability)
{
    for (const auto& [value, text] : kNames)
        if (value == reachability)
            return text;
    return "unknown";
}

void Reachability::ResetForTests()
{
    State() = kDefault;
}
ENGINE_REGISTER_TEST_RESET(Engine, Reachability, &Reachability::ResetForTests);

} // namespace engine
