#pragma once

#include "engine/platform/SystemInfo.h"

#include <string>
#include <string_view>

namespace engine
{

// The game's text table: a key translated into the player's language. One JSON object per language in the
// asset folder, data/texts/<language>.json with the language's English name ("English.json",
// "French.json"), mapping keys to texts. A lookup tries the language's table, then the English one, then
// gives the key itself. A language without a table falls back silently; a table that is not an object of
// strings logs one error naming the file (and the key) and keeps what it can. Tables are read on first use
// and kept until the asset folder changes. Main thread only.
class Localization
{
public:
    static constexpr std::string_view kTableFolder = "data/texts";

    // In SystemInfo::SystemLanguage(), read at each call.
    static std::string Translate(std::string_view key);
    static std::string Translate(std::string_view key, SystemLanguage language);
    // Whether the language's own table (not the fallback) has the key.
    static bool HasTranslation(std::string_view key, SystemLanguage language);
    // Forgets the tables read so far.
    static void ResetForTests();
};

} // namespace engine
