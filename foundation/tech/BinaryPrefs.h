#pragma once

#include "foundation/tech/NrbfFormat.h"

#include <any>
#include <optional>
#include <string>
#include <string_view>

namespace TavrinPackages::Tech::BinaryPrefs
{

// The publisher kit's key-value store of ints, bools, floats, doubles and strings: one file per key in the
// data folder, named after the key with the ending ".tavrinsave" and holding one MS-NRBF value (see
// NrbfFormat.h).
//
// Values live in a table read from the key files on first use. Setters change only the table; the whole
// table is written when the application loses focus (or by ForceSave) and then dropped, to be read again
// from the files on the next use. A value set and read back before that comes from the table.
//
// Keys are file names: a key holding '/', '\\' or a NUL, or one that is "." or "..", is refused with one
// logged error (setters store nothing, getters give the default). A file that cannot be read is left out of
// the table with "Failed to deserialize. Reason : ..."; a key whose file cannot be written stays in memory,
// unsaved, with "Failed to serialize. Reason : ...", and is written at the next save. Every write is atomic.
//
// On first use the store creates a kept scene object "BinaryPrefs" whose component forwards the
// application's focus changes to OnApplicationFocusChanged. Main thread only.
class BinaryPrefs
{
public:
    static constexpr std::string_view kExtension = ".tavrinsave";
    static constexpr std::string_view kTypeMismatchError = "The type saved on this key doesn't match.";
    static constexpr std::string_view kMissingFileError =
        "You're trying to load data from a not exiting file";
    static constexpr std::string_view kSerializeError = "Failed to serialize. Reason : ";
    static constexpr std::string_view kDeserializeError = "Failed to deserialize. Reason : ";
    static constexpr std::string_view kDeletedMessage = "Binary Prefs deleted";

    // Put the value into the table, replacing any value of any type under the key; nothing is written yet.
    static void SetInt(std::string_view key, int value);
    static void SetBool(std::string_view key, bool value);
    static void SetFloat(std::string_view key, float value);
    static void SetDouble(std::string_view key, double value);
    static void SetString(std::string_view key, std::string_view value);

    // The stored value when the key holds exactly that type; the default when the key is absent; the default
    // and kTypeMismatchError when it holds another type (an int is not a float).
    static int GetInt(std::string_view key, int defaultValue);
    static bool GetBool(std::string_view key, bool defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    static double GetDouble(std::string_view key, double defaultValue);
    static std::string GetString(std::string_view key, std::string_view defaultValue);

    // Writes the value to its file at once and, when the table is loaded, replaces its entry too. The value
    // must hold an int, bool, float, double, std::string or const char*; anything else (an empty std::any
    // included) logs kSerializeError with the type and writes nothing. False when nothing was written.
    static bool SetObject(std::string_view key, const std::any& value);
    // The table's value when the table holds the key, else the value read from its file (kMissingFileError
    // when there is none). Nullopt when there is nothing to give.
    static std::optional<BinaryValue> GetObject(std::string_view key);

    // hardCheck: whether the key's file exists; otherwise whether the table holds the key.
    static bool HasKey(std::string_view key, bool hardCheck);
    // Deletes the key's file when it exists and removes the key from the table.
    static void DeleteKey(std::string_view key);
    // Deletes every ".tavrinsave" file of the data folder, empties the table and logs kDeletedMessage.
    static void DeleteAll();
    // Writes every entry of the table to its file, then drops the table. Entries that fail stay unsaved.
    static void ForceSave();
    // Whether a setter changed the table since it was last written, or entries wait unsaved after a failed
    // write: what ForceSave would write. SetObject and DeleteKey change the files at once and leave it alone.
    static bool IsDirty();

    // Focus loss saves the table when it holds at least one entry (or unsaved entries wait); focus gain does
    // nothing.
    static void OnApplicationFocusChanged(bool focused);

    // Forgets everything in memory (not on disk); the next use reads the files again.
    static void ResetForTests();
};

} // namespace TavrinPackages::Tech::BinaryPrefs
