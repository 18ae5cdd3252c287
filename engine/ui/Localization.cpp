/*
 * Looks texts up in per-language tables that are read from JSON on demand and held in one
 * process-wide cache. Each lookup goes through Find to TableFor, which first checks that the cache
 * still belongs to the current asset folder and then reads the language's table if it is not there
 * yet. Translate adds the fallback to English and then to the key itself. The cache has no
 * locking.
 */
#include "engine/ui/Localization.h"

#include "engine/core/Log.h"
#include "engine/core/TestReset.h"
#include "engine/platform/JsonFiles.h"
#include "engine/platform/Paths.h"

#include <filesystem>
#include <map>
#include <optional>
#include <unordered_map>

namespace engine
{

namespace
{
using Table = std::unordered_map<std::string, std::string>;

struct TableCache
{
    std::filesystem::path assetFolder;      // the folder the tables were read from
    std::map<SystemLanguage, Table> tables; // an absent or broken file reads as an empty table
};

TableCache& Cache()
{
    static TableCache cache;
    return cache;
}

std::string TablePath(SystemLanguage language)
{
    return std::string(Localization::kTableFolder) + "/" + std::string(SystemLanguageName(language)) +
           ".json";
}

Table ReadTable(SystemLanguage language)
{
    const std::string path = TablePath(language);
    const std::optional<nlohmann::ordered_json> document = ReadJson(FileRoot::Assets, path);
    Table table;
    if (!document)
    {
        // Only English is reported, because it is the fallback for the other languages; their
        // absence is a normal case.
        if (language == SystemLanguage::English)
            Log::Error(
                "Localization: the English table '{}' is missing; untranslated keys show as themselves",
                path);
        return table;
    }
    if (!document->is_object())
    {
        Log::Error("Localization: '{}' is not a JSON object of key-text pairs; table ignored", path);
        return table;
    }
    for (const auto& [key, value] : document->items())
    {
        // One bad value costs only its own key; the rest of the table stays usable.
        if (value.is_string())
            table.emplace(key, value.get<std::string>());
        else
            Log::Error("Localization: '{}' key '{}' is not a string; ignored", path, key);
    }
    return table;
}

const Table& TableFor(SystemLanguage language)
{
    TableCache& cache = Cache();
    const std::filesystem::path folder = Paths::AssetFolder();
    // Tables of different folders must not mix, so a change drops all of them. References and
    // pointers from earlier lookups end here too.
    if (cache.assetFolder != folder)
        cache = {folder, {}};
    auto found = cache.tables.find(language);
    // An empty result is stored as well, so a missing or broken file is read and logged once, not
    // at every lookup.
    if (found == cache.tables.end())
        found = cache.tables.emplace(language, ReadTable(language)).first;
    // Adding another language later leaves this reference valid, since std::map does not move its
    // elements.
    return found->second;
}

const std::string* Find(std::string_view key, SystemLanguage language)
{
    const Table& table = TableFor(language);
    auto found = table.find(std::string(key));
    // The pointer tells a missing key (null) from a key whose text is empty, which counts as found
    // and stops the fallback.
    return found != table.end() ? &found->second : nullptr;
}
} // namespace

std::string Localization::Translate(std::string_view key)
{
    return Translate(key, SystemInfo::SystemLanguage());
}

std::string Localization::Translate(std::string_view key, SystemLanguage language)
{
    if (const std::string* text = Find(key, language))
        return *text;
    if (const std::string* text = Find(key, SystemLanguage::English))
        return *text;
    return std::string(key);
}

bool Localization::HasTranslation(std::string_view key, SystemLanguage language)
{
    return Find(key, language) != nullptr;
}

void Localization::ResetForTests()
{
    Cache() = {};
}
ENGINE_REGISTER_TEST_RESET(Engine, Localization, &Localization::ResetForTests);

} // namespace engine
