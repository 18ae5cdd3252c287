/*
 * Finds, parses and checks JSON asset files, and builds typed record objects from them. A record
 * request goes to the cache first; on a miss the file is resolved, read and filled into a new
 * instance of the class it names. The outcome is cached whether it succeeded or not, so repeating
 * a failed request doesn't log the errors again until ClearRecords. Callers share the cached
 * object through shared_ptr.
 */
#include "engine/core/Resources.h"

#include "engine/core/AssetSource.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

#include <map>

namespace engine
{
namespace
{
constexpr std::string_view kJsonExtension = ".json";
constexpr std::string_view kLoadRecord = "Loading record";

// One record file as loaded; `object` is null for a file that failed (its errors were logged then).
struct RecordEntry
{
    const TypeInfo* type = nullptr;
    std::shared_ptr<void> object; // the most derived class; deleted as its own class
};

std::map<std::string, RecordEntry, std::less<>>& RecordCache()
{
    static std::map<std::string, RecordEntry, std::less<>> cache;
    return cache;
}

// Reads the record document into a new instance of its class; every error is logged.
RecordEntry BuildRecord(const std::string& file, const nlohmann::json& document)
{
    FieldReadContext ctx;
    ctx.file = file;
    int errors = 0;
    auto report = [&](const std::string& path, const std::string& message)
    {
        fields::LogError(kLoadRecord, file, path, message);
        ++errors;
    };
    // An unknown key doesn't stop the reading, so later mistakes are reported in the same pass,
    // but it still makes the record fail.
    for (const std::string& key : fields::UnknownKeys(document, {"kind", "name", "type", "fields"}))
        report("/" + key, "unknown key \"" + key + "\" (expected kind, name, type, fields)");

    auto typeKey = document.find("type");
    if (typeKey == document.end() || !typeKey->is_string())
    {
        report("/type", "expected the record's class name as a string");
        return {};
    }
    fields::CreatedValue created;
    std::string error;
    if (!fields::CreatePlainValue(typeKey->get<std::string>(), created, error))
    {
        report("/type", error);
        return {};
    }
    const TypeInfo* type = created.type;
    // A shared_ptr<void> can't know the class, so the deleter carries the type along. Owning the
    // instance from here on also frees it when field errors discard the entry.
    RecordEntry entry{
        type, std::shared_ptr<void>(created.object, [type](void* object) { type->DestroyRaw(object); })};

    // Without "fields" the record keeps the values its instance was created with.
    auto fieldsKey = document.find("fields");
    if (fieldsKey != document.end())
    {
        ctx.path = "/fields";
        const FieldErrorSink sink = [&](const FieldReadContext& failed)
        { report(failed.path, failed.error); };
        fields::ReadFields(*type, created.object, *fieldsKey, ctx, &sink);
    }
    return errors == 0 ? entry : RecordEntry{};
}

const RecordEntry& FindOrLoadRecord(std::string_view path)
{
    auto& cache = RecordCache();
    if (auto it = cache.find(path); it != cache.end())
        return it->second;
    std::string resolved;
    std::optional<nlohmann::json> document = Resources::ReadDocument(path, "record", kLoadRecord, &resolved);
    // The file may already be cached under its full name: after "data/x.json", a request for
    // "data/x" resolves to it and becomes a second key for the same object.
    if (auto it = cache.find(resolved); document && it != cache.end())
        return cache.emplace(std::string(path), it->second).first->second;
    RecordEntry entry = document ? BuildRecord(resolved, *document) : RecordEntry{};
    if (document)
        cache.emplace(resolved, entry);
    // When the path is already the resolved name, this inserts nothing and returns the entry just
    // added. References into a map survive later insertions, so the result holds until the cache
    // is cleared.
    return cache.emplace(std::string(path), std::move(entry)).first->second;
}
} // namespace

GameObject* Resources::LoadTemplate(std::string_view path)
{
    return Templates::Load(path);
}

std::shared_ptr<void> Resources::LoadRecordAs(std::string_view path, const TypeInfo& wanted, void*& asWanted)
{
    const RecordEntry& entry = FindOrLoadRecord(path);
    if (!entry.object)
        return nullptr;
    // The upcast gives the address of the wanted base, which may differ from the object's own; the
    // returned pointer still owns the whole record.
    asWanted = entry.type->UpcastTo(wanted, entry.object.get());
    if (!asWanted)
    {
        Log::Error("Resources::LoadRecord: \"{}\" holds a {}, which is not a {}", path,
                   entry.type->FullName(), wanted.FullName());
        return nullptr;
    }
    return entry.object;
}

std::optional<std::string> Resources::ResolvePath(std::string_view path)
{
    // The exact name wins; "data/x" then falls back to "data/x.json", while a name already ending
    // in .json isn't extended again.
    if (AssetSource::ReadText(path))
        return std::string(path);
    if (path.ends_with(kJsonExtension))
        return std::nullopt;
    std::string withExtension = std::string(path) + std::string(kJsonExtension);
    if (AssetSource::ReadText(withExtension))
        return withExtension;
    return std::nullopt;
}

std::optional<nlohmann::json> Resources::ReadDocument(std::string_view path, std::string_view kind,
                                                      std::string_view operation, std::string* resolvedPath)
{
    std::optional<std::string> resolved = ResolvePath(path);
    if (!resolved)
    {
        Log::Error("{} \"{}\": no such file", operation, path);
        return std::nullopt;
    }
    if (resolvedPath)
        *resolvedPath = *resolved;
    std::string parseError;
    std::optional<nlohmann::json> parsed =
        ParseJsonText<nlohmann::json>(AssetSource::ReadText(*resolved).value_or(""), parseError);
    if (!parsed)
    {
        fields::LogError(operation, *resolved, "", parseError);
        return std::nullopt;
    }
    nlohmann::json& document = *parsed;
    if (!document.is_object())
    {
        fields::LogError(operation, *resolved, "",
                         "expected a JSON object, got " + fields::Describe(document));
        return std::nullopt;
    }
    auto kindKey = document.find("kind");
    // The type is tested before the value because get<std::string>() throws on anything but a
    // string.
    if (kindKey == document.end() || !kindKey->is_string() || kindKey->get<std::string>() != kind)
    {
        const std::string found = kindKey == document.end() ? "no \"kind\"" : fields::Describe(*kindKey);
        fields::LogError(operation, *resolved, "/kind",
                         "expected \"" + std::string(kind) + "\", got " + found);
        return std::nullopt;
    }
    return document;
}

std::vector<std::string> Resources::JsonFilesIn(std::string_view folder)
{
    std::string prefix(folder);
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    std::vector<std::string> paths;
    for (const std::string& name : AssetSource::List(folder))
        if (name.ends_with(kJsonExtension))
            paths.push_back(prefix + name);
    return paths;
}

void Resources::ClearRecords()
{
    // Records still held elsewhere stay alive through their shared_ptr; the next request reads the
    // file again into a new object.
    RecordCache().clear();
}

} // namespace engine
