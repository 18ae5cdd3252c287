#include "engine/platform/Url.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace engine
{
namespace
{
// SDL's opener runs the desktop's URL handler (xdg-open on Linux) as a child process with the address as its
// only argument: no shell sees it.
bool OpenOnDesktop(const std::string& url)
{
    if (SDL_OpenURL(url.c_str()) == 0)
        return true;
    Log::Error("Url::Open: the desktop could not open \"{}\": {}", url, SDL_GetError());
    return false;
}

Url::Opener& CurrentOpener()
{
    static Url::Opener opener;
    return opener;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

bool IsPrintableAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

// The host part (with any port or user) after "scheme://", up to the path, query or fragment.
std::string_view Authority(std::string_view rest)
{
    return rest.substr(0, rest.find_first_of("/?#"));
}
} // namespace

bool Url::IsAllowed(std::string_view url)
{
    if (!IsPrintableAscii(url))
        return false;
    constexpr std::array<std::string_view, 2> kSchemes = {"http://", "https://"};
    for (std::string_view scheme : kSchemes)
        if (StartsWithIgnoringCase(url, scheme))
            return !Authority(url.substr(scheme.size())).empty();
    return false;
}

bool Url::Open(std::string_view url)
{
    if (!IsAllowed(url))
    {
        Log::Error("Url::Open: refused \"{}\": only http and https addresses with a host, in printable ASCII",
                   url);
        return false;
    }
    const std::string address(url);
    return CurrentOpener() ? CurrentOpener()(address) : OpenOnDesktop(address);
}

void Url::SetOpener(Opener opener)
{
    CurrentOpener() = std::move(opener);
}

} // namespace engine
