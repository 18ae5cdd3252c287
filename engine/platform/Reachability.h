#pragma once

#include <optional>
#include <string_view>

namespace engine
{

// How the device reaches the internet.
enum class NetworkReachability
{
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

// The internet reachability the game reads. The desktop build does not probe the network: the state is a
// setting, online over the local network unless the app's option or a test says otherwise, so offline
// behaviour can be played and tested at will. Main thread only.
class Reachability
{
public:
    static NetworkReachability Current();
    static void Set(NetworkReachability reachability);
    // Any reachability counts as online.
    static bool IsOnline() { return Current() != NetworkReachability::NotReachable; }

    // "none", "carrier" or "local" (the app's option values); nullopt for anything else.
    static std::optional<NetworkReachability> Parse(std::string_view name);
    static std::string_view Name(NetworkReachability reachability);

    // Back to the local network.
    static void ResetForTests();
};

} // namespace engine
