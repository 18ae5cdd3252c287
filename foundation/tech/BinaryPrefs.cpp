/*
 * Keeps typed values under string keys, one file per key in the data folder, with a table in
 * memory in front of them. The first table access loads the files; the typed setters change only
 * the table, and ForceSave writes it out and empties it, so the next access reads the files again.
 * SetObject writes its file at once instead. Values whose write failed in ForceSave wait in a
 * second table that overrides the files at the next load. One static state holds all this and
 * starts over when the data folder changes.
 */
#include "foundation/tech/BinaryPrefs.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TestReset.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "foundation/tech/BinaryPrefsFocusListener.h"

#include <cstdint>
#include <limits>
#include <map>

namespace TavrinPackages::Tech::BinaryPrefs
{
namespace
{

using Table = std::map<std::string, BinaryValue, std::less<>>;
using engine::FileRoot;
using engine::Files;

struct BinaryPrefsState
{
    // The table of values; meaningful only while `loaded`.
    Table table;
    // False again after ForceSave, so an empty table alone does not mean that there are no keys.
    bool loaded = false;
    // Entries whose file could not be written; merged into the table when it is read again.
    Table unsaved;
    // A setter changed the table since it was last written.
    bool changed = false;
    // The data folder the state belongs to (Paths::DataFolderGeneration); a change starts over.
    std::uint64_t folderGeneration = std::numeric_limits<std::uint64_t>::max();
    // A handle, so a destroyed listener tests as empty and the next table access can create
    // another.
    engine::Handle<BinaryPrefsFocusListener> focusListener;
};

// A function-local static is built at first use, whatever the order in which other static objects
// are initialised.
BinaryPrefsState& State()
{
    static BinaryPrefsState state;
    return state;
}

std::string FileName(std::string_view key)
{
    return std::string(key) + std::string(BinaryPrefs::kExtension);
}

// The key with control bytes spelled out, for messages.
std::string Printable(std::string_view key)
{
    std::string printable;
    for (char c : key)
        printable += c == '\0' ? std::string("\\0") : std::string(1, c);
    return printable;
}

// A key becomes a file name, so separators, zero bytes and the two dot names are refused. The
// length 3 is given because the literal contains a zero byte that would otherwise end it early.
bool IsSafeKey(std::string_view key)
{
    return key.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos && key != "." &&
           key != "..";
}

bool CheckKey(std::string_view operation, std::string_view key)
{
    if (IsSafeKey(key))
        return true;
    engine::Log::Error("BinaryPrefs.{}: the key \"{}\" is not a valid file name", operation, Printable(key));
    return false;
}

const char* TypeName(const BinaryValue& value)
{
    // The order must match the alternatives of BinaryValue, since the variant's index picks the
    // name.
    static constexpr const char* kNames[] = {"int", "bool", "float", "double", "string"};
    return kNames[value.index()];
}

// Drops what was read from another data folder.
BinaryPrefsState& CurrentFolderState()
{
    // Compared at each call. After a folder change, unsaved values of the old folder are dropped
    // rather than written into the new one.
    BinaryPrefsState& s = State();
    const std::uint64_t generation = engine::Paths::DataFolderGeneration();
    if (s.folderGeneration != generation)
    {
        s.table.clear();
        s.unsaved.clear();
        s.loaded = false;
        s.changed = false;
        s.folderGeneration = generation;
    }
    return s;
}

void EnsureFocusListener(BinaryPrefsState& s)
{
    // After the runtime has quit no new object is created.
    if (s.focusListener || engine::Runtime::HasQuit())
        return;
    engine::GameObject& object = engine::GameObject::Create("BinaryPrefs");
    s.focusListener = object.AddComponent<BinaryPrefsFocusListener>();
    // A scene change must not destroy the object that carries the listener.
    engine::Runtime::DontDestroyOnLoad(object);
}

// Gives nullopt, with its own logged error, when the file is missing, when its bytes cannot be
// read and when DeserializeNrbf rejects them.
std::optional<BinaryValue> ReadKeyFile(std::string_view key)
{
    const std::string file = FileName(key);
    if (!Files::Exists(FileRoot::Data, file))
    {
        engine::Log::Error("{} (key \"{}\")", BinaryPrefs::kMissingFileError, key);
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> bytes = Files::ReadBytes(FileRoot::Data, file);
    if (!bytes)
    {
        engine::Log::Error("{}{}: the file cannot be read", BinaryPrefs::kDeserializeError, file);
        return std::nullopt;
    }
    std::string error;
    std::optional<BinaryValue> value = DeserializeNrbf(*bytes, error);
    if (!value)
        engine::Log::Error("{}{}: {}", BinaryPrefs::kDeserializeError, file, error);
    return value;
}

bool WriteKeyFile(std::string_view key, const BinaryValue& value)
{
    const std::string file = FileName(key);
    if (Files::WriteBytes(FileRoot::Data, file, SerializeNrbf(value)))
        return true;
    engine::Log::Error("{}{}: the file cannot be written", BinaryPrefs::kSerializeError, file);
    return false;
}

// Rebuilds the table from the folder. A file that fails to read is logged and left out, and the
// loop goes on with the others.
void LoadTable(BinaryPrefsState& s)
{
    s.table.clear();
    for (const std::string& name : Files::List(FileRoot::Data, {}, BinaryPrefs::kExtension))
    {
        // The reverse of FileName; it relies on listed names ending in the extension.
        const std::string key = name.substr(0, name.size() - BinaryPrefs::kExtension.size());
        if (std::optional<BinaryValue> value = ReadKeyFile(key))
            s.table.insert_or_assign(key, std::move(*value));
    }
    // Values that could not be written are newer than their files.
    for (auto& [key, value] : s.unsaved)
        s.table.insert_or_assign(key, std::move(value));
    s.unsaved.clear();
    s.loaded = true;
}

// The common way to the table for getters and setters. The folder check comes first because it can
// clear loaded, which then forces a fresh read here.
Table& LoadedTable()
{
    BinaryPrefsState& s = CurrentFolderState();
    EnsureFocusListener(s);
    if (!s.loaded)
        LoadTable(s);
    return s.table;
}

void Set(std::string_view operation, std::string_view key, BinaryValue value)
{
    if (!CheckKey(operation, key))
        return;
    // Only memory changes here; the file follows at ForceSave. The new value replaces the old one
    // even if its type differs.
    LoadedTable().insert_or_assign(std::string(key), std::move(value));
    // Set after LoadedTable, because a folder change noticed there resets the flag.
    State().changed = true;
}

// D is separate from T so that GetString can take a string_view and build a string only when it
// returns the default. The default is returned for a refused key, a missing key or a value of
// another type. Nothing is converted: an int 3 read with GetFloat logs an error and gives the
// default.
template <typename T, typename D> T Get(std::string_view operation, std::string_view key, D defaultValue)
{
    if (!CheckKey(operation, key))
        return T(defaultValue);
    const Table& table = LoadedTable();
    auto it = table.find(key);
    if (it == table.end())
        return T(defaultValue);
    if (const T* value = std::get_if<T>(&it->second))
        return *value;
    engine::Log::Error("{} (BinaryPrefs.{}, key \"{}\" holds a {})", BinaryPrefs::kTypeMismatchError,
                       operation, key, TypeName(it->second));
    return T(defaultValue);
}

// any_cast matches the exact stored type, so a long or a string_view gives nullopt, as does a null
// C string. in_place_type names the alternative outright, leaving no choice to implicit
// conversions.
std::optional<BinaryValue> ToBinaryValue(const std::any& value)
{
    if (const int* number = std::any_cast<int>(&value))
        return BinaryValue(std::in_place_type<int>, *number);
    if (const bool* flag = std::any_cast<bool>(&value))
        return BinaryValue(std::in_place_type<bool>, *flag);
    if (const float* single = std::any_cast<float>(&value))
        return BinaryValue(std::in_place_type<float>, *single);
    if (const double* number = std::any_cast<double>(&value))
        return BinaryValue(std::in_place_type<double>, *number);
    if (const std::string* text = std::any_cast<std::string>(&value))
        return BinaryValue(std::in_place_type<std::string>, *text);
    if (const char* const* text = std::any_cast<const char*>(&value); text && *text)
        return BinaryValue(std::in_place_type<std::string>, *text);
    return std::nullopt;
}

} // namespace

// The typed setters and getters differ only in the alternative they name; the work is done in Set
// and Get.
void BinaryPrefs::SetInt(std::string_view key, int value)
{
    Set("SetInt", key, BinaryValue(std::in_place_type<int>, value));
}
void BinaryPrefs::SetBool(std::string_view key, bool value)
{
    Set("SetBool", key, BinaryValue(std::in_place_type<bool>, value));
}
void BinaryPrefs::SetFloat(std::string_view key, float value)
{
    Set("SetFloat", key, BinaryValue(std::in_place_type<float>, value));
}
void BinaryPrefs::SetDouble(std::string_view key, double value)
{
    Set("SetDouble", key, BinaryValue(std::in_place_type<double>, value));
}
void BinaryPrefs::SetString(std::string_view key, std::string_view value)
{
    Set("SetString", key, BinaryValue(std::in_place_type<std::string>, value));
}

int BinaryPrefs::GetInt(std::string_view key, int defaultValue)
{
    return Get<int>("GetInt", key, defaultValue);
}
bool BinaryPrefs::GetBool(std::string_view key, bool defaultValue)
{
    return Get<bool>("GetBool", key, defaultValue);
}
float BinaryPrefs::GetFloat(std::string_view key, float defaultValue)
{
    return Get<float>("GetFloat", key, defaultValue);
}
double BinaryPrefs::GetDouble(std::string_view key, double defaultValue)
{
    return Get<double>("GetDouble", key, defaultValue);
}
std::string BinaryPrefs::GetString(std::string_view key, std::string_view defaultValue)
{
    return Get<std::string>("GetString", key, defaultValue);
}

// Writes through to the file and touches memory only once that has succeeded. A refused key, an
// unsupported type or a failed write returns false and leaves the value in memory as it was.
bool BinaryPrefs::SetObject(std::string_view key, const std::any& value)
{
    if (!CheckKey("SetObject", key))
        return false;
    std::optional<BinaryValue> binary = ToBinaryValue(value);
    if (!binary)
    {
        engine::Log::Error("{}{}: a value of type {} cannot be stored", kSerializeError, FileName(key),
                           value.has_value() ? engine::fields::DemangledName(value.type().name())
                                             : "nothing");
        return false;
    }
    if (!WriteKeyFile(key, *binary))
        return false;
    BinaryPrefsState& s = CurrentFolderState();
    // The file now holds the newest value; an older unsaved one would override it at the next
    // load.
    s.unsaved.erase(std::string(key));
    // A table that is not loaded needs no entry, since the next load reads the new file with the
    // rest.
    if (s.loaded)
        s.table.insert_or_assign(std::string(key), std::move(*binary));
    return true;
}

// A key absent from the table is still tried on disk, which finds a file added since the load.
// That value is returned without entering the table; with no file, an error is logged.
std::optional<BinaryValue> BinaryPrefs::GetObject(std::string_view key)
{
    if (!CheckKey("GetObject", key))
        return std::nullopt;
    const Table& table = LoadedTable();
    if (auto it = table.find(key); it != table.end())
        return it->second;
    return ReadKeyFile(key);
}

// With hardCheck only the disk counts, so a value set but not yet saved is reported as absent.
// Without it only the table counts.
bool BinaryPrefs::HasKey(std::string_view key, bool hardCheck)
{
    if (!CheckKey("HasKey", key))
        return false;
    if (hardCheck)
        return Files::Exists(FileRoot::Data, FileName(key));
    return LoadedTable().contains(key);
}

// Takes the key out of the file, the table and the unsaved values together. A copy left in the
// table would be written back by ForceSave, and one left in unsaved would return at the next load.
void BinaryPrefs::DeleteKey(std::string_view key)
{
    if (!CheckKey("DeleteKey", key))
        return;
    BinaryPrefsState& s = CurrentFolderState();
    const std::string file = FileName(key);
    if (Files::Exists(FileRoot::Data, file))
        Files::Delete(FileRoot::Data, file);
    if (auto it = s.table.find(key); it != s.table.end())
        s.table.erase(it);
    if (auto it = s.unsaved.find(key); it != s.unsaved.end())
        s.unsaved.erase(it);
}

void BinaryPrefs::DeleteAll()
{
    BinaryPrefsState& s = CurrentFolderState();
    for (const std::string& name : Files::List(FileRoot::Data, {}, kExtension))
        Files::Delete(FileRoot::Data, name);
    s.table.clear();
    s.unsaved.clear();
    // The empty table is taken as the full content, so the next access does not list the folder
    // again.
    s.loaded = true;
    s.changed = false;
    engine::Log::Info("{}", kDeletedMessage);
}

// Writes each entry, changed or not, then empties the table. A value that fails to write moves to
// unsaved, is merged back at the next load and so gets another try at the next ForceSave.
void BinaryPrefs::ForceSave()
{
    // If the table is not loaded, this call loads it and merges the unsaved values, so they are
    // part of the loop below.
    Table& table = LoadedTable();
    BinaryPrefsState& s = State();
    // Moving the value out is fine because the table is cleared right after the loop.
    for (auto& [key, value] : table)
        if (!WriteKeyFile(key, value))
            s.unsaved.insert_or_assign(key, std::move(value));
    table.clear();
    s.loaded = false;
    s.changed = false;
}

// Answers from the flags and the unsaved table without triggering a load.
bool BinaryPrefs::IsDirty()
{
    const BinaryPrefsState& s = CurrentFolderState();
    return s.changed || !s.unsaved.empty();
}

void BinaryPrefs::OnApplicationFocusChanged(bool focused)
{
    if (focused)
        return;
    const BinaryPrefsState& s = CurrentFolderState();
    // With nothing in memory, ForceSave would read the files only to write them again. A loaded
    // table that is not empty is saved even if unchanged.
    if ((s.loaded && !s.table.empty()) || !s.unsaved.empty())
        ForceSave();
}

// Values not yet written are forgotten; the files stay as they are.
void BinaryPrefs::ResetForTests()
{
    State() = BinaryPrefsState{};
}
ENGINE_REGISTER_TEST_RESET(AboveEngine, BinaryPrefs, &BinaryPrefs::ResetForTests);

} // namespace TavrinPackages::Tech::BinaryPrefs
