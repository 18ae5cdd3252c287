#include "engine/platform/Clipboard.h"

#include "engine/core/Log.h"
#include "engine/core/TestReset.h"

#include <SDL.h>

namespace engine
{
namespace
{
std::string& MemoryText()
{
    static std::string text;
    return text;
}
} // namespace

bool Clipboard::UsesDesktop()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

void Clipboard::SetText(std::string_view text)
{
    MemoryText() = std::string(text);
    if (UsesDesktop() && SDL_SetClipboardText(MemoryText().c_str()) != 0)
        Log::Error("Clipboard::SetText: the desktop refused {} bytes: {}", text.size(), SDL_GetError());
}

std::string Clipboard::GetText()
{
    if (!UsesDesktop())
        return MemoryText();
    // SDL hands out a copy that the caller frees; an empty string when the clipboard holds no text.
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

bool Clipboard::HasText()
{
    return !GetText().empty();
}

void Clipboard::ResetForTests()
{
    MemoryText().clear();
}
ENGINE_REGISTER_TEST_RESET(Engine, Clipboard, &Clipboard::ResetForTests);

} // namespace engine
