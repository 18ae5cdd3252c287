#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// Assets by path: templates, and data records (a JSON file {"kind": "record", "type": "ClassName", "fields":
// {...}} read into a registered plain class). Paths are relative to the asset folder; ".json" may be left
// out. Loaded records are cached by path and shared: treat them as read-only.
class Resources
{
public:
    // Same as Templates::Load.
    static GameObject* LoadTemplate(std::string_view path);

    // The record at `path` as a T (its class must be T or derived from it); nullptr when the file is
    // missing, has errors, or holds another class (all logged).
    template <typename T> static std::shared_ptr<T> LoadRecord(std::string_view path)
    {
        void* asT = nullptr;
        std::shared_ptr<void> owner = LoadRecordAs(path, T::StaticType(), asT);
        if (!owner)
            return nullptr;
        return std::shared_ptr<T>(std::move(owner), static_cast<T*>(asT));
    }
    // Every record file (".json") directly in `folder`, in name order; files that fail are logged and left
    // out.
    template <typename T> static std::vector<std::shared_ptr<T>> LoadAllRecords(std::string_view folder)
    {
        std::vector<std::shared_ptr<T>> records;
        for (const std::string& path : JsonFilesIn(folder))
            if (std::shared_ptr<T> record = LoadRecord<T>(path))
                records.push_back(std::move(record));
        return records;
    }

    // The path of an existing asset: `path` itself, or `path` + ".json"; nullopt when neither exists.
    static std::optional<std::string> ResolvePath(std::string_view path);
    // Reads and parses the JSON asset at `path` (".json" may be left out) and checks that its "kind" is
    // `kind`. Logs and returns nullopt when the file is missing, is not JSON or is of another kind; on
    // success `resolvedPath` (may be null) receives the file's path.
    static std::optional<nlohmann::json> ReadDocument(std::string_view path, std::string_view kind,
                                                      std::string_view operation, std::string* resolvedPath);
    // Paths of the ".json" files directly in `folder`, in name order.
    static std::vector<std::string> JsonFilesIn(std::string_view folder);

    // Forgets every cached record (those handed out stay alive with their holders).
    static void ClearRecords();

private:
    // The cached record as `wanted`: a pointer into the record, kept alive by the returned owner.
    static std::shared_ptr<void> LoadRecordAs(std::string_view path, const TypeInfo& wanted, void*& asWanted);
};

} // namespace engine
