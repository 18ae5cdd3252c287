#include "engine/platform/Preferences.h"

#include "engine/core/Log.h"
#include "engine/core/TestReset.h"
#include "engine/platform/Files.h"
#include "engine/platform/JsonFiles.h"
#include "engine/platform/Paths.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <variant>

namespace engine
{
namespace
{
using Json = nlohmann::ordered_json;
using Value = std::variant<int, float, std::string>;
using Table = std::map<std::string, Value, std::less<>>;

constexpr std::string_view kNaNText = "NaN";
constexpr std::string_view kInfinityText = "Infinity";
constexpr std::string_view kNegativeInfinityText = "-Infinity";

struct PreferencesState
{
    Table values;
    bool loaded = false;
    // Paths::DataFolderGeneration() when the values were loaded.
    std::uint64_t dataFolderGeneration = 0;
    bool dirty = false;
    // The file on disk holds data the store could not take in: move it aside before the next write.
    bool keepFileOnSave = false;
};

PreferencesState& State()
{
    static PreferencesState state;
    return state;
}

std::string FilePath()
{
    return (Paths::DataFolder() / Preferences::kFileName).string();
}

bool SameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Equal as stored. Floats compare by bits: -0 over 0 is a change to write, the same NaN again is not.
bool SameValue(const Value& a, const Value& b)
{
    const float* aFloat = std::get_if<float>(&a);
    const float* bFloat = std::get_if<float>(&b);
    if (aFloat && bFloat)
        return SameBits(*aFloat, *bFloat);
    return a == b;
}

// The shortest decimal that names the float, as a JSON number, so files read well; in the rare case where
// that decimal read as a double and then narrowed would round to another float, the float's exact double
// instead.
Json FloatToJson(float value)
{
    if (std::isnan(value))
        return kNaNText;
    if (std::isinf(value))
        return value > 0 ? kInfinityText : kNegativeInfinityText;
    char text[32];
    std::to_chars_result written = std::to_chars(text, text + sizeof(text), value);
    double shortest = 0.0;
    std::from_chars(text, written.ptr, shortest);
    return SameBits(static_cast<float>(shortest), value) ? shortest : static_cast<double>(value);
}

std::optional<Value> FloatFromJson(const Json& value)
{
    if (value.is_string())
    {
        const std::string& text = value.get_ref<const std::string&>();
        if (text == kNaNText)
            return std::numeric_limits<float>::quiet_NaN();
        if (text == kInfinityText)
            return std::numeric_limits<float>::infinity();
        if (text == kNegativeInfinityText)
            return -std::numeric_limits<float>::infinity();
        return std::nullopt;
    }
    if (!value.is_number())
        return std::nullopt;
    // Below this magnitude a double rounds to a finite float: the shortest text of the largest float is a
    // little above it (3.4028235e38), and must read back.
    constexpr double kFiniteFloatLimit = 0x1p128 - 0x1p103;
    double number = value.get<double>();
    if (!(std::abs(number) < kFiniteFloatLimit))
        return std::nullopt;
    return static_cast<float>(number);
}

std::optional<Value> IntFromJson(const Json& value)
{
    constexpr std::int64_t kMin = std::numeric_limits<int>::min();
    constexpr std::int64_t kMax = std::numeric_limits<int>::max();
    if (value.is_number_unsigned())
    {
        std::uint64_t number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(kMax))
            return static_cast<int>(number);
        return std::nullopt;
    }
    if (!value.is_number_integer())
        return std::nullopt;
    std::int64_t number = value.get<std::int64_t>();
    if (number < kMin || number > kMax)
        return std::nullopt;
    return static_cast<int>(number);
}

std::optional<Value> StringFromJson(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    return value.get<std::string>();
}

// One section of the file: its name, how to read one entry, and what an entry must be (for messages).
struct Section
{
    std::string_view name;
    std::optional<Value> (*read)(const Json&);
    std::string_view expected;
};

// In the order the file is written; the index of each section is the index of its type in Value.
constexpr Section kSections[] = {
    {"ints", IntFromJson, "a 32-bit integer"},
    {"floats", FloatFromJson, "a number, \"NaN\", \"Infinity\" or \"-Infinity\""},
    {"strings", StringFromJson, "a string"},
};
static_assert(std::size(kSections) == std::variant_size_v<Value>);

const Section* FindSection(std::string_view name)
{
    for (const Section& section : kSections)
        if (section.name == name)
            return &section;
    return nullptr;
}

// Reports one entry or section that the store cannot take in; the file is then kept aside at the next save.
template <typename... Args>
void RejectPart(PreferencesState& state, fmt::format_string<Args...> format, Args&&... args)
{
    Log::Error("Preferences::Load: \"{}\": {}", FilePath(), fmt::format(format, std::forward<Args>(args)...));
    state.keepFileOnSave = true;
}

void ReadEntry(PreferencesState& state, const Section& section, const std::string& key, const Json& json)
{
    if (state.values.contains(key))
    {
        RejectPart(state, "key \"{}\" appears in two sections; the one in \"{}\" is skipped", key,
                   section.name);
        return;
    }
    std::optional<Value> value = section.read(json);
    if (!value)
    {
        RejectPart(state, "key \"{}\" in \"{}\" is not {}; skipped", key, section.name, section.expected);
        return;
    }
    state.values.emplace(key, std::move(*value));
}

void ReadSection(PreferencesState& state, const std::string& name, const Json& content)
{
    const Section* section = FindSection(name);
    if (!section)
    {
        RejectPart(state, "unknown section \"{}\"; skipped", name);
        return;
    }
    if (!content.is_object())
    {
        RejectPart(state, "section \"{}\" is not an object; skipped", name);
        return;
    }
    for (const auto& [key, value] : content.items())
        ReadEntry(state, *section, key, value);
}

// The file as a JSON object; nullopt, after one logged error, when it is unreadable, not JSON or not an
// object.
std::optional<Json> ReadDocument()
{
    std::optional<Json> document = ReadJson(FileRoot::Data, Preferences::kFileName, kMaxRecordJsonBytes);
    if (!document)
        return std::nullopt;
    if (!document->is_object())
    {
        Log::Error("Preferences::Load: \"{}\" is not a JSON object; using defaults", FilePath());
        return std::nullopt;
    }
    return document;
}

// Replaces the state with the file's content. False when any of the file could not be taken in.
bool LoadFromDisk(PreferencesState& state)
{
    state = PreferencesState{};
    state.loaded = true;
    state.dataFolderGeneration = Paths::DataFolderGeneration();
    if (!Files::Exists(FileRoot::Data, Preferences::kFileName))
        return true;
    std::optional<Json> document = ReadDocument();
    if (!document)
    {
        state.keepFileOnSave = true;
        return false;
    }
    for (const auto& [name, content] : document->items())
        ReadSection(state, name, content);
    return !state.keepFileOnSave;
}

PreferencesState& LoadedState()
{
    PreferencesState& state = State();
    if (state.loaded && state.dataFolderGeneration == Paths::DataFolderGeneration())
        return state;
    if (state.loaded && state.dirty)
        Log::Warning("Preferences: the data folder changed with unsaved changes; they are dropped");
    LoadFromDisk(state);
    return state;
}

Json EntryToJson(const Value& value)
{
    if (const float* number = std::get_if<float>(&value))
        return FloatToJson(*number);
    return std::visit([](const auto& stored) { return Json(stored); }, value);
}

// The documented layout: the sections that have entries, in kSections order, each with its keys sorted.
Json ToDocument(const Table& values)
{
    Json sections[std::size(kSections)];
    for (const auto& [key, value] : values)
        sections[value.index()][key] = EntryToJson(value);
    Json document = Json::object();
    for (std::size_t index = 0; index < std::size(kSections); ++index)
        if (!sections[index].is_null())
            document[std::string(kSections[index].name)] = std::move(sections[index]);
    return document;
}

bool MoveBadFileAside()
{
    if (!Files::Exists(FileRoot::Data, Preferences::kFileName))
        return true;
    std::optional<std::string> backup = Files::KeepAside(FileRoot::Data, Preferences::kFileName);
    if (!backup)
    {
        Log::Error("Preferences::Save: cannot keep the unreadable \"{}\" aside; not saved", FilePath());
        return false;
    }
    Log::Warning("Preferences::Save: kept the unreadable \"{}\" as \"{}\"", FilePath(), *backup);
    return true;
}

void Store(std::string_view key, Value value)
{
    PreferencesState& state = LoadedState();
    auto found = state.values.find(key);
    if (found == state.values.end())
        state.values.emplace(std::string(key), std::move(value));
    else if (!SameValue(found->second, value))
        found->second = std::move(value);
    else
        return;
    state.dirty = true;
}

// The stored value when the key holds a T; null otherwise. Valid until the store next changes.
template <typename T> const T* Find(std::string_view key)
{
    const PreferencesState& state = LoadedState();
    auto found = state.values.find(key);
    return found == state.values.end() ? nullptr : std::get_if<T>(&found->second);
}
} // namespace

int Preferences::GetInt(std::string_view key, int defaultValue)
{
    const int* value = Find<int>(key);
    return value ? *value : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue)
{
    const float* value = Find<float>(key);
    return value ? *value : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue)
{
    const std::string* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value)
{
    Store(key, value);
}
void Preferences::SetFloat(std::string_view key, float value)
{
    Store(key, value);
}
void Preferences::SetString(std::string_view key, std::string_view value)
{
    Store(key, std::string(value));
}

bool Preferences::HasKey(std::string_view key)
{
    return LoadedState().values.contains(key);
}

void Preferences::DeleteKey(std::string_view key)
{
    PreferencesState& state = LoadedState();
    auto found = state.values.find(key);
    if (found == state.values.end())
        return;
    state.values.erase(found);
    state.dirty = true;
}

void Preferences::DeleteAll()
{
    PreferencesState& state = LoadedState();
    state.values.clear();
    state.dirty = true;
}

bool Preferences::Save()
{
    PreferencesState& state = LoadedState();
    if (!state.dirty)
        return true;
    if (state.keepFileOnSave && !MoveBadFileAside())
        return false;
    state.keepFileOnSave = false;
    if (!WriteJson(kFileName, ToDocument(state.values)))
        return false;
    state.dirty = false;
    return true;
}

bool Preferences::IsDirty()
{
    return LoadedState().dirty;
}

bool Preferences::Load()
{
    return LoadFromDisk(State());
}

void Preferences::ResetForTests()
{
    State() = PreferencesState{};
}
ENGINE_REGISTER_TEST_RESET(Engine, Preferences, &Preferences::ResetForTests);

} // namespace engine
