#pragma once

#include <string>
#include <string_view>

namespace engine
{

// The game's key-value store of ints, floats and strings, kept in the data folder as "preferences.json".
//
// The file is one JSON object with up to three sections, each mapping keys to values of one type:
//
//     {
//         "ints":    { "Level": 3, "Credits": 120 },
//         "floats":  { "MusicVolume": 0.8, "Odd": "NaN" },
//         "strings": { "PlayerName": "Ada" }
//     }
//
// - "ints": JSON integers in the 32-bit range.
// - "floats": JSON numbers, written so that reading gives back the very same float; the values JSON cannot
// hold
//   are the strings "NaN", "Infinity" and "-Infinity".
// - "strings": JSON strings.
// A key lives in one section only. Sections may be missing; keys are written sorted.
//
// Loading happens on first use, on Load(), and on the first use after Paths::SetDataFolder. A file that
// cannot be read or parsed gives an empty store and one logged error; a bad entry (wrong type, out of range,
// unknown section, a key in two sections) is skipped with one logged error naming it, and the rest is kept.
// Either way the file on disk is left alone until the next successful Save(), which first moves it aside as
// "preferences.json.corrupt" (".corrupt.1", ".corrupt.2", ... when that exists), so the player's data can be
// recovered by hand.
//
// Changes stay in memory until Save(), which the app calls when it pauses, loses focus or quits. Main thread
// only.
class Preferences
{
public:
    static constexpr std::string_view kFileName = "preferences.json";

    // The stored value, or the default when the key is absent or holds another type (GetInt on a float key
    // gives the default).
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    // Stores the value, replacing any value of any type under the key.
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the file atomically when something changed since the last load or save; true when the file is up
    // to date afterwards. On failure (logged) the changes stay in memory and the store stays dirty.
    static bool Save();
    // Whether there are changes that Save() would write.
    static bool IsDirty();
    // Reads the file again, dropping unsaved changes. False when the file was unreadable or held bad entries.
    static bool Load();

    // Forgets everything in memory (not on disk); the next use loads again.
    static void ResetForTests();
};

} // namespace engine
