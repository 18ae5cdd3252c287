#pragma once

#include <string>
#include <string_view>

namespace engine
{

// The device clipboard, for text. Once the window layer has started SDL's video subsystem, text goes to and
// comes from the desktop's clipboard (other programs see what the game copies); before that, and headless,
// it is held in memory by the process. Main thread only.
class Clipboard
{
public:
    // Copies `text` (UTF-8). A desktop that refuses it logs one error; the text is still kept in memory, so
    // GetText in this process gives it back.
    static void SetText(std::string_view text);
    // The clipboard's text; empty when there is none.
    static std::string GetText();
    static bool HasText();
    // True when the desktop's clipboard is in use (SDL video is running).
    static bool UsesDesktop();

    // Empties the in-memory clipboard.
    static void ResetForTests();
};

} // namespace engine
