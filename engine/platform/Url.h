#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine
{

// Opens web addresses in the desktop's browser. Only http and https addresses of printable ASCII with a host
// are opened ("https://example.org/a?b=c"); anything else (other schemes, spaces, control or non-ASCII
// characters: percent-encode them) is refused with one logged error. The address is handed to the desktop as
// one argument, never through a shell. Main thread only.
class Url
{
public:
    // Hands the address over; true when it was accepted and the opener took it.
    static bool Open(std::string_view url);
    // Whether Open would accept the address (nothing logged).
    static bool IsAllowed(std::string_view url);

    // Receives each accepted address; returns whether it could be opened. Tests install one that records.
    using Opener = std::function<bool(const std::string& url)>;
    // Replaces the desktop opener; an empty function restores it.
    static void SetOpener(Opener opener);
};

} // namespace engine
