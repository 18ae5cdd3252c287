/*
 * Works out the player's language from an override or from the environment, and holds the debug
 * flag. Every lookup goes through one table: text is stripped of its encoding, lowered, tried as
 * an English name, then cut to its language code. The override and the flag share one static
 * state, while the environment is read again at each call.
 */
#include "engine/platform/SystemInfo.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace engine
{
namespace
{
struct LanguageRow
{
    SystemLanguage language;
    std::string_view name;
    // ISO 639-1 code, and an older or alternative code ("" when there is none).
    std::string_view code;
    std::string_view otherCode;
};

// Codes must be lower-case, because FromCode compares them with lowered text as they stand; names
// may be mixed case, since FromName lowers them. Unknown has no row, so its name comes from the
// fallback in SystemLanguageName and the text "Unknown" does not parse.
constexpr LanguageRow kLanguages[] = {
    {SystemLanguage::Arabic, "Arabic", "ar", ""},
    {SystemLanguage::Chinese, "Chinese", "zh", ""},
    {SystemLanguage::Czech, "Czech", "cs", ""},
    {SystemLanguage::Danish, "Danish", "da", ""},
    {SystemLanguage::Dutch, "Dutch", "nl", ""},
    {SystemLanguage::English, "English", "en", ""},
    {SystemLanguage::Finnish, "Finnish", "fi", ""},
    {SystemLanguage::French, "French", "fr", ""},
    {SystemLanguage::German, "German", "de", ""},
    {SystemLanguage::Greek, "Greek", "el", ""},
    {SystemLanguage::Hebrew, "Hebrew", "he", "iw"},
    {SystemLanguage::Hungarian, "Hungarian", "hu", ""},
    {SystemLanguage::Indonesian, "Indonesian", "id", "in"},
    {SystemLanguage::Italian, "Italian", "it", ""},
    {SystemLanguage::Japanese, "Japanese", "ja", ""},
    {SystemLanguage::Korean, "Korean", "ko", ""},
    {SystemLanguage::Norwegian, "Norwegian", "nb", "no"},
    {SystemLanguage::Polish, "Polish", "pl", ""},
    {SystemLanguage::Portuguese, "Portuguese", "pt", ""},
    {SystemLanguage::Romanian, "Romanian", "ro", ""},
    {SystemLanguage::Russian, "Russian", "ru", ""},
    {SystemLanguage::Spanish, "Spanish", "es", ""},
    {SystemLanguage::Swedish, "Swedish", "sv", ""},
    {SystemLanguage::Thai, "Thai", "th", ""},
    {SystemLanguage::Turkish, "Turkish", "tr", ""},
    {SystemLanguage::Ukrainian, "Ukrainian", "uk", ""},
    {SystemLanguage::Vietnamese, "Vietnamese", "vi", ""},
};

// Nynorsk has its own code but reads Norwegian texts.
constexpr std::string_view kNynorskCode = "nn";

// In order of priority: the first one that is set and not empty decides.
constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

struct SystemInfoState
{
    bool debugBuildSet = false;
    std::optional<SystemLanguage> languageOverride;
};

SystemInfoState& State()
{
    static SystemInfoState state;
    return state;
}

std::string Lowered(std::string_view text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// "fr_FR.UTF-8@euro" -> "fr_FR": the part before the encoding and the modifier.
std::string_view WithoutEncoding(std::string_view locale)
{
    return locale.substr(0, locale.find_first_of(".@"));
}

// "fr_FR" or "fr-CA" -> "fr".
std::string_view LanguageCode(std::string_view locale)
{
    return locale.substr(0, locale.find_first_of("_-"));
}

std::optional<SystemLanguage> FromCode(std::string_view code)
{
    if (code == kNynorskCode)
        return SystemLanguage::Norwegian;
    // The empty test on otherCode matters when `code` is empty, as it is for "_FR": without it,
    // the first row with no alternative code would match and give Arabic.
    for (const LanguageRow& row : kLanguages)
        if (code == row.code || (!row.otherCode.empty() && code == row.otherCode))
            return row.language;
    return std::nullopt;
}

// The argument must already be in lower case; only the table's side is lowered here.
std::optional<SystemLanguage> FromName(std::string_view loweredName)
{
    for (const LanguageRow& row : kLanguages)
        if (loweredName == Lowered(row.name))
            return row.language;
    return std::nullopt;
}

// Cuts the encoding first, so "C.UTF-8" counts as "C". The comparison is case-sensitive.
bool IsPlainLocale(std::string_view locale)
{
    std::string_view base = WithoutEncoding(locale);
    return base.empty() || base == "C" || base == "POSIX";
}

// Unset and empty variables both give an empty view. The view points into the environment's own
// storage, so use it before anything changes the environment.
std::string_view Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// LANGUAGE holds a preference list such as "fr:de:en"; the first entry this table knows counts.
SystemLanguage LanguageOfPreferenceList(std::string_view list)
{
    while (!list.empty())
    {
        std::size_t colon = list.find(':');
        std::string_view entry = list.substr(0, colon);
        // Empty entries are skipped because LanguageOfLocale reads "" as English, which would end
        // the search at the start of ":fr".
        if (!entry.empty())
        {
            SystemLanguage language = LanguageOfLocale(entry);
            if (language != SystemLanguage::Unknown)
                return language;
        }
        // Without a colon this was the last entry, and the empty list ends the loop. For "xx:fr",
        // the first pass finds Unknown and leaves "fr", which the second pass returns as French.
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return SystemLanguage::Unknown;
}
} // namespace

std::string_view SystemLanguageName(SystemLanguage language)
{
    for (const LanguageRow& row : kLanguages)
        if (row.language == language)
            return row.name;
    return "Unknown";
}

std::optional<SystemLanguage> ParseSystemLanguage(std::string_view text)
{
    // `lowered` must stay a named string: LanguageCode returns a view into it.
    std::string lowered = Lowered(WithoutEncoding(text));
    if (std::optional<SystemLanguage> byName = FromName(lowered))
        return byName;
    return FromCode(LanguageCode(lowered));
}

SystemLanguage LanguageOfLocale(std::string_view locale)
{
    // This must come before parsing: "C" and "POSIX" are not in the table and would otherwise give
    // Unknown.
    if (IsPlainLocale(locale))
        return SystemLanguage::English;
    return ParseSystemLanguage(locale).value_or(SystemLanguage::Unknown);
}

bool SystemInfo::IsDebugBuild()
{
#ifdef CHISELRUN_DEBUG_BUILD
    return true;
#else
    return State().debugBuildSet;
#endif
}

void SystemInfo::SetDebugBuild(bool debug)
{
    State().debugBuildSet = debug;
}

engine::SystemLanguage SystemInfo::SystemLanguage()
{
    // value_or evaluates its argument first, so the environment is read even when an override is
    // set.
    return State().languageOverride.value_or(EnvironmentLanguage());
}

engine::SystemLanguage SystemInfo::EnvironmentLanguage()
{
    std::string_view preferenceList = Environment("LANGUAGE");
    // A non-empty LANGUAGE decides alone: if none of its entries is known the result is Unknown,
    // and the locale variables are not consulted.
    if (!preferenceList.empty())
        return LanguageOfPreferenceList(preferenceList);
    for (const char* variable : kLocaleVariables)
    {
        std::string_view locale = Environment(variable);
        // Likewise, an unrecognised locale gives Unknown here rather than trying the next
        // variable.
        if (!locale.empty())
            return LanguageOfLocale(locale);
    }
    return engine::SystemLanguage::English;
}

void SystemInfo::SetLanguageOverride(std::string_view name)
{
    SystemInfoState& state = State();
    state.languageOverride.reset();
    if (name.empty())
        return;
    // A failed parse stores nullopt, which leaves no override in place.
    state.languageOverride = ParseSystemLanguage(name);
    if (!state.languageOverride)
        Log::Warning("SystemInfo::SetLanguageOverride: unknown language \"{}\"; keeping the system's ({})",
                     name, SystemLanguageName(EnvironmentLanguage()));
}

} // namespace engine
