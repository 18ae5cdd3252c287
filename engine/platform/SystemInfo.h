#pragma once

#include <optional>
#include <string_view>

namespace engine
{

// The language of the player's system, as the game uses it to pick its texts.
enum class SystemLanguage
{
    Unknown,
    Arabic,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
};

// "English", "French", ...; "Unknown" for Unknown.
std::string_view SystemLanguageName(SystemLanguage language);

// A language from its two-letter code with any region, encoding or modifier ("fr", "fr_FR", "fr-CA",
// "fr_FR.UTF-8@euro") or from its English name ("French"), case-insensitive; nullopt when none matches.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view text);

// A locale value as the environment holds it: "C", "POSIX" (with any encoding) and "" give English, a name
// ParseSystemLanguage knows gives its language, anything else Unknown.
SystemLanguage LanguageOfLocale(std::string_view locale);

// Facts about the build and the machine. Main thread only.
class SystemInfo
{
public:
    // True in builds compiled with CHISELRUN_DEBUG_BUILD (Debug builds) or after SetDebugBuild(true) (the
    // app's
    // `--debug`). SetDebugBuild(false) does not turn a Debug build into a release one.
    static bool IsDebugBuild();
    static void SetDebugBuild(bool debug);

    // The override when one is set, else EnvironmentLanguage().
    static engine::SystemLanguage SystemLanguage();
    // From the first of LANGUAGE (its first recognised entry of a colon-separated list), LC_ALL, LC_MESSAGES
    // and LANG that is set and not empty; English when none is. Read at each call.
    static engine::SystemLanguage EnvironmentLanguage();
    // Makes SystemLanguage() report this language ("fr", "fr_FR" or "French", case-insensitive). An empty
    // name removes the override; an unknown one logs one warning and removes it, so the environment's
    // language holds.
    static void SetLanguageOverride(std::string_view name);
};

} // namespace engine
