/*
 * Translates between key names and KeyCode values through one table indexed by the enum value, so
 * \"f1\" at index 46 is KeyCode::F1. A short alias list adds extra spellings for reading only.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <utility>

namespace engine
{
namespace
{
// Indexed by KeyCode; index 0 is None.
constexpr std::array<std::string_view, kKeyCodeCount> kKeyNames = {
    "",          "a",   "b",          "c",           "d",         "e",          "f",        "g",
    "h",         "i",   "j",          "k",           "l",         "m",          "n",        "o",
    "p",         "q",   "r",          "s",           "t",         "u",          "v",        "w",
    "x",         "y",   "z",          "0",           "1",         "2",          "3",        "4",
    "5",         "6",   "7",          "8",           "9",         "space",      "return",   "escape",
    "backspace", "tab", "up",         "down",        "left",      "right",      "f1",       "f2",
    "f3",        "f4",  "f5",         "f6",          "f7",        "f8",         "f9",       "f10",
    "f11",       "f12", "left-shift", "right-shift", "left-ctrl", "right-ctrl", "left-alt", "right-alt",
};
// Missing names would leave empty entries at the end of the array, which this catches. It does not
// notice two swapped names, so a new KeyCode needs its name at the same position.
static_assert(kKeyNames.back() == "right-alt", "one name per KeyCode, in enum order");

// Tried after the main table; KeyCodeName still gives \"return\" for a key read as \"enter\".
constexpr std::array<std::pair<std::string_view, KeyCode>, 2> kKeyAliases = {{
    {"enter", KeyCode::Return},
    {"esc", KeyCode::Escape},
}};

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        // Folds ASCII letters by hand, so the result does not depend on the locale.
        const auto lower = [](char c)
        { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}
} // namespace

KeyCode KeyCodeFromName(std::string_view name)
{
    if (name.empty())
        return KeyCode::None;
    // Starts at 1 to skip the empty name of None.
    for (int i = 1; i < kKeyCodeCount; ++i)
    {
        if (EqualsIgnoringCase(name, kKeyNames[i]))
            return static_cast<KeyCode>(i);
    }
    for (const auto& [alias, key] : kKeyAliases)
    {
        if (EqualsIgnoringCase(name, alias))
            return key;
    }
    return KeyCode::None;
}

std::string_view KeyCodeName(KeyCode key)
{
    const int index = static_cast<int>(key);
    // The range check keeps None, Count and larger values from indexing the table.
    return (index > 0 && index < kKeyCodeCount) ? kKeyNames[index] : std::string_view();
}

} // namespace engine
