/*
 * Loads the typed record lists named by an index document into memory, hands them out by record
 * class and writes them back as JSON. Initialize reads the index once, picks one reading parameter
 * per registry, creates the records through the type registry and then runs the waiting callbacks.
 * Write takes the opposite path for each writing parameter that matches its options and also saves
 * the id counter. Everything works on the one DatabaseState behind State(), so registries exist
 * only between Initialize and Dispose, while the index outlives both.
 */
#include "foundation/tech/Database.h"

#include "engine/core/AssetSource.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/TestReset.h"
#include "engine/platform/Files.h"
#include "engine/platform/JsonFiles.h"
#include "engine/platform/Preferences.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <string>

namespace TavrinPackages::Tool::Data
{
namespace
{
using Json = RecordIO::Json;
namespace Masks = ParsingMasks;

// These two texts are stored under "kind" in the files and compared on reading, so changing one
// makes files already saved count as unreadable.
constexpr std::string_view kListKind = "dataList";
constexpr std::string_view kRegistryKind = "dataRegistry";
constexpr std::string_view kJsonExtension = ".json";
constexpr std::string_view kBinaryExtension = ".bytes";

struct DatabaseState
{
    DatabaseInfo info;
    bool infoLoaded = false;
    bool isInit = false;
    // Keyed by the full name of the base record class; std::less<> lets FindRegistry search with a
    // string_view without building a string.
    std::map<std::string, std::unique_ptr<DataRegistry>, std::less<>> typeToRegistry;
    std::vector<std::function<void()>> onInitFinishedCallbacks;
    // Handed out by ProgressRecords when no registry holds the class; emptied on each such call
    // and never written.
    std::vector<std::shared_ptr<Data>> scratch;
};

DatabaseState& State()
{
    static DatabaseState state;
    return state;
}

// Whether parameters p of the index apply to options m: a shared format bit and a shared environment bit
// with m plus Runtime.
bool Matches(int p, int m)
{
    // Runtime is added to whatever the caller passes, so Initialize can ask with the format mask
    // alone. Format and environment are then tested separately, because one shared bit must not
    // make up for the other.
    const int options = m | Masks::Runtime;
    return (p & options & Masks::JsonNBin) != 0 && (p & options & Masks::RuntimeNEditor) != 0;
}

// A file of a registry: in the data folder, or among the stored resources (read through the asset source).
struct FileLocation
{
    bool persistent = false;
    std::string path; // relative to the data folder, or an asset path
};

// Builds the path for parameters p. No separator is put between folder and file, so the index path
// has to bring its own trailing slash.
FileLocation Locate(int p, std::string_view path, std::string_view file)
{
    const bool persistent = (p & Masks::isPersistant) != 0;
    std::string folder(path);
    if (!persistent)
    {
        // The index may give a stored folder with or without the resources prefix; removing it
        // first makes both spellings end at the same asset path.
        if (folder.starts_with(Database::kStoredResourcesPrefix))
            folder.erase(0, Database::kStoredResourcesPrefix.size());
        folder = std::string(Database::kStoredResourcesFolder) + folder;
    }
    return {persistent, folder + std::string(file)};
}

std::optional<std::string> ReadFile(const FileLocation& file)
{
    if (!file.persistent)
        return engine::AssetSource::ReadText(file.path);
    // A data file that does not exist yet is an ordinary case, so it gives nullopt without an
    // attempt to read it.
    if (!engine::Files::Exists(engine::FileRoot::Data, file.path))
        return std::nullopt;
    return engine::Files::ReadText(engine::FileRoot::Data, file.path);
}

// Moves a data-folder file that cannot be read out of the way: "<file>.corrupt", or ".corrupt.N" when taken.
void SetAside(const FileLocation& file)
{
    // Stored resources are read only and stay where they are; only data-folder files can be moved.
    if (!file.persistent)
        return;
    if (const std::optional<std::string> target = engine::Files::KeepAside(engine::FileRoot::Data, file.path))
        engine::Log::Error("Database: \"{}\" cannot be read; it was moved to \"{}\"", file.path, *target);
}

std::optional<Json> ParseDocument(const FileLocation& file, const std::string& text, std::string_view kind)
{
    std::optional<Json> document = engine::ParseJson(text, file.path);
    // The object test has to come first, since value() throws on JSON that is not an object.
    if (document && (!document->is_object() || document->value("kind", "") != kind))
    {
        engine::Log::Error("Database: \"{}\" is not a {} file", file.path, kind);
        document.reset();
    }
    if (!document)
        SetAside(file);
    return document;
}

// Reads the records of a list object ({"records": [...]}) as `info`'s class; false on a wrong shape.
bool ReadRecords(const Json& document, const std::string& source, const DataListInfo& info, DataList& list)
{
    auto records = document.find("records");
    // A list without "records" counts as an empty list, not as a damaged one.
    if (records == document.end())
        return true;
    if (!records->is_array())
    {
        engine::Log::Error("Database: reading \"{}\" at /records: expected an array", source);
        return false;
    }
    for (std::size_t i = 0; i < records->size(); ++i)
    {
        const Json& item = (*records)[i];
        std::unique_ptr<Data> record = list.recordType->Create<Data>();
        // A bad item is logged and skipped while the others are kept, so a record's position in
        // the list can be lower than its index in the file.
        if (!record || !item.is_object())
        {
            engine::Log::Error("Database: reading \"{}\" at /records/{}: expected a {} object", source, i,
                               info.fullName);
            continue;
        }
        RecordIO reader = RecordIO::Reader(item, source + " /records/" + std::to_string(i));
        record->Serialize(reader);
        list.records.push_back(std::move(record));
    }
    return true;
}

// recordType is null when the class is not registered. ReadRecords and Holds use it unchecked, so
// the reading functions ask IsReadable before they build a list.
DataList NewList(const DataListInfo& info)
{
    DataList list;
    list.info = info;
    list.recordType = engine::TypeRegistry::FindByFullName(info.fullName);
    return list;
}

bool IsReadable(const DataListInfo& info)
{
    return !info.outDated && engine::TypeRegistry::FindByFullName(info.fullName) != nullptr;
}

void ReadListFile(DataRegistry& registry, const DataListInfo& info, int p)
{
    const std::string& folder = registry.info.parsingInfo.path;
    // Temp is tried before Release, and the first file that exists decides. If that one turns out
    // damaged, the list is left out of the registry for this load and the other version is not
    // tried.
    for (std::string_view version : {"Temp/", "Release/"})
    {
        const FileLocation file =
            Locate(p, folder, std::string(version) + info.parsingName + std::string(kJsonExtension));
        std::optional<std::string> text = ReadFile(file);
        if (!text)
            continue;
        std::optional<Json> document = ParseDocument(file, *text, kListKind);
        DataList list = NewList(info);
        // ParseDocument has already set the file aside when it gives nothing, so only a document
        // with a wrong records shape is moved here.
        if (document && ReadRecords(*document, file.path, info, list))
            registry.lists.push_back(std::move(list));
        else if (document)
            SetAside(file);
        return;
    }
}

void ReadAtlasFile(DataRegistry& registry, int p)
{
    const ParsingInfo& parsing = registry.info.parsingInfo;
    const FileLocation file = Locate(p, parsing.path, parsing.fileName + std::string(kJsonExtension));
    std::optional<std::string> text = ReadFile(file);
    if (!text)
        return;
    std::optional<Json> document = ParseDocument(file, *text, kRegistryKind);
    if (!document)
        return;
    auto lists = document->find("dataLists");
    if (lists == document->end() || !lists->is_array())
    {
        engine::Log::Error("Database: reading \"{}\" at /dataLists: expected an array", file.path);
        SetAside(file);
        return;
    }
    // Walks the index rather than the file: lists load in index order, and those the index does
    // not name are ignored.
    for (const DataListInfo& info : registry.info.dataLists)
    {
        if (!IsReadable(info))
            continue;
        auto found = std::find_if(lists->begin(), lists->end(),
                                  [&](const Json& list)
                                  { return list.is_object() && list.value("name", "") == info.parsingName; });
        if (found == lists->end())
            continue;
        DataList list = NewList(info);
        // A list with a wrong shape is dropped alone; the atlas stays in place because its other
        // lists are still usable.
        if (ReadRecords(*found, file.path + " " + info.parsingName, info, list))
            registry.lists.push_back(std::move(list));
    }
}

void WarnOutdatedTypes(DataRegistryInfo& info)
{
    for (DataListInfo& list : info.dataLists)
    {
        if (engine::TypeRegistry::FindByFullName(list.fullName))
            continue;
        list.outDated = true;
        engine::Log::Warning(
            "Data type {} is out dated and the deserialization of this is type now impossible",
            list.fullName);
    }
}

// The order in the index is the priority: the first parameter that matches wins, and nullopt means
// the registry is not read at all.
std::optional<int> ChooseParameters(const std::vector<int>& parameters, int m)
{
    for (int p : parameters)
        if (Matches(p, m))
            return p;
    return std::nullopt;
}

// Gives a registry in every case, if need be an empty one, so that RegistryFor still finds the
// class and ProgressRecords can add lists to it.
std::unique_ptr<DataRegistry> ReadRegistry(DataRegistryInfo& info, int m)
{
    // Has to run before the info is copied below, so that the registry's own copy carries the
    // outDated marks too.
    WarnOutdatedTypes(info);
    auto registry = std::make_unique<DataRegistry>();
    registry->info = info;
    registry->dataType = engine::TypeRegistry::FindByFullName(info.baseFullname);
    std::optional<int> p = ChooseParameters(info.parsingInfo.readingParams, m);
    if (!p)
        return registry;
    if ((*p & Masks::Json) == 0)
    {
        engine::Log::Error("Database: registry {} asks to be read in the binary form, which is not read; it "
                           "is empty",
                           info.baseFullname);
        return registry;
    }
    if (*p & Masks::isAtlas)
        ReadAtlasFile(*registry, *p);
    else
        for (const DataListInfo& list : info.dataLists)
            if (IsReadable(list))
                ReadListFile(*registry, list, *p);
    return registry;
}

void Read(int m)
{
    DatabaseState& store = State();
    // Assigning replaces a registry already stored under the same name.
    for (DataRegistryInfo& info : store.info.registryInfo)
        store.typeToRegistry[info.baseFullname] = ReadRegistry(info, m);
}

// Ids already taken by loaded records stay taken, whatever the saved counter says.
void KeepIdsUnique()
{
    DatabaseState& store = State();
    // With a counter of 5 and loaded ids 3 and 9, the counter becomes 10. A record holding the
    // largest int is passed over, because adding 1 to it would overflow.
    for (const auto& [name, registry] : store.typeToRegistry)
        for (const DataList& list : registry->lists)
            for (const std::shared_ptr<Data>& record : list.records)
                if (record->Id() >= store.info.IdCounter && record->Id() < std::numeric_limits<int>::max())
                    store.info.IdCounter = record->Id() + 1;
}

void LoadInfo()
{
    DatabaseState& store = State();
    // Starts from a default index, which is also what remains when the document cannot be read.
    store.info = DatabaseInfo{};
    std::optional<nlohmann::json> document =
        engine::Resources::ReadDocument(Database::kIndexPath, "databaseInfo", "Database.Initialize", nullptr);
    if (document)
    {
        // The resource reader gives a plain nlohmann::json; going through text turns it into the
        // Json type that RecordIO reads.
        const Json ordered = Json::parse(document->dump());
        RecordIO reader = RecordIO::Reader(ordered, std::string(Database::kIndexPath));
        store.info.Serialize(reader);
    }
    // 0 stands for no saved counter. Otherwise the higher one wins: with 100 in the index, a saved
    // 250 gives 250 and a saved 40 leaves 100.
    const int saved = engine::Preferences::GetInt(Database::kIdCounterKey, 0);
    if (saved != 0)
        store.info.IdCounter = std::max(saved, store.info.IdCounter);
    // Set even when no document was found, so the index is not looked for again until
    // ResetForTests.
    store.infoLoaded = true;
}

// Builds the object that both a list file and an entry of an atlas consist of. Reading relies on
// "kind" for a list file, on "name" inside an atlas and on "records" in both.
Json ListDocument(const DataList& list)
{
    Json records = Json::array();
    for (const std::shared_ptr<Data>& record : list.records)
    {
        Json members;
        RecordIO writer = RecordIO::Writer(members);
        record->Serialize(writer);
        records.push_back(std::move(members));
    }
    Json document = Json::object();
    document["kind"] = kListKind;
    document["name"] = list.info.parsingName;
    document["type"] = list.info.fullName;
    document["records"] = std::move(records);
    return document;
}

// Writing supports only JSON in the data folder; other flags are logged and the registry is
// skipped, without stopping the rest of Write.
bool CanWrite(const DataRegistry& registry, int flags)
{
    if ((flags & Masks::Json) == 0)
    {
        engine::Log::Error("Database.Write: registry {}: the binary form is not written",
                           registry.info.baseFullname);
        return false;
    }
    if ((flags & Masks::isPersistant) == 0)
    {
        engine::Log::Error("Database.Write: registry {}: the stored resources are read only",
                           registry.info.baseFullname);
        return false;
    }
    return true;
}

void WriteRegistry(const DataRegistry& registry, int flags)
{
    if (!CanWrite(registry, flags))
        return;
    const ParsingInfo& parsing = registry.info.parsingInfo;
    if (flags & Masks::isAtlas)
    {
        Json lists = Json::array();
        for (const DataList& list : registry.lists)
            lists.push_back(ListDocument(list));
        Json document = Json::object();
        document["kind"] = kRegistryKind;
        document["name"] = registry.info.baseFullname;
        document["dataLists"] = std::move(lists);
        engine::WriteJson(Locate(flags, parsing.path, parsing.fileName + std::string(kJsonExtension)).path,
                          document);
        return;
    }
    // A list written as Temp takes precedence over its Release file at the next load, as
    // ReadListFile looks there first.
    const std::string version = (flags & Masks::asTempVersion) ? "Temp/" : "Release/";
    for (const DataList& list : registry.lists)
        engine::WriteJson(
            Locate(flags, parsing.path, version + list.info.parsingName + std::string(kJsonExtension)).path,
            ListDocument(list));
}
} // namespace

void Database::Initialize(std::function<void()> onInitFinished)
{
    // Subscribing first covers both cases: the callback runs at once when the store is ready, else
    // it waits in the queue that is emptied below.
    Subscribe(std::move(onInitFinished));
    DatabaseState& store = State();
    if (store.isInit)
        return;
    if (!store.infoLoaded)
        LoadInfo();
    Read(Masks::JsonNBin);
    // Needs the records, so it comes after Read, and has to finish before a callback can ask for a
    // UniqueId.
    KeepIdsUnique();
    // Set before the callbacks run, so that one calling Initialize or Subscribe is served at once
    // instead of loading again or queueing.
    store.isInit = true;
    std::vector<std::function<void()>> waiting;
    // Taking the queue out keeps the loop valid if a callback changes it, and means no callback
    // runs a second time after Dispose and a new Initialize.
    waiting.swap(store.onInitFinishedCallbacks);
    for (const std::function<void()>& callback : waiting)
        callback();
}

void Database::Subscribe(std::function<void()> onInitFinished)
{
    // An empty function is dropped here because calling it later would throw.
    if (!onInitFinished)
        return;
    if (State().isInit)
        onInitFinished();
    else
        State().onInitFinishedCallbacks.push_back(std::move(onInitFinished));
}

bool Database::IsInit()
{
    return State().isInit;
}

DatabaseInfo& Database::Info()
{
    return State().info;
}

DataRegistry* Database::FindRegistry(std::string_view baseFullname)
{
    DatabaseState& store = State();
    auto it = store.typeToRegistry.find(baseFullname);
    return it == store.typeToRegistry.end() ? nullptr : it->second.get();
}

DataRegistry* Database::RegistryFor(const engine::TypeInfo& type)
{
    // Climbs from the class itself towards its root, so the registry of the nearest base wins over
    // one of a more distant base.
    for (const engine::TypeInfo* level = &type; level; level = level->Base())
        if (DataRegistry* registry = FindRegistry(level->FullName()))
            return registry;
    return nullptr;
}

bool Database::Holds(const DataList& list, const engine::TypeInfo& type, bool considerInheritance)
{
    return list.recordType == &type || (considerInheritance && list.recordType->IsAssignableTo(type));
}

// Finds or creates the list for exactly this class. The reference points into the registry's list
// vector: adding another list to that registry may move it, and Dispose ends it, so it should not
// be kept.
std::vector<std::shared_ptr<Data>>& Database::ProgressRecords(const engine::TypeInfo& type)
{
    DataRegistry* registry = RegistryFor(type);
    if (!registry)
    {
        engine::Log::Error("Database.FillProgressData: no registry holds {}; the progress is not stored",
                           type.FullName());
        State().scratch.clear();
        return State().scratch;
    }
    for (DataList& list : registry->lists)
        if (list.recordType == &type)
            return list.records;
    DataListInfo info;
    info.parsingName = type.Name();
    info.fullName = type.FullName();
    info.Name = type.Name();
    registry->lists.push_back(NewList(info));
    return registry->lists.back().records;
}

// Gives the current counter and moves it on by one; the new value reaches the preferences only
// with the next Write.
int Database::UniqueId()
{
    return State().info.IdCounter++;
}

void Database::Write(int options)
{
    DatabaseState& store = State();
    for (const DataRegistryInfo& info : store.info.registryInfo)
    {
        const DataRegistry* registry = FindRegistry(info.baseFullname);
        if (!registry)
            continue;
        // Unlike reading, writing uses every matching parameter, so one registry can go to several
        // places in one call. Option bits outside Any, which play no part in a parameter's choice,
        // are passed on to WriteRegistry.
        for (int p : info.parsingInfo.writingParams)
            if (Matches(p, options))
                WriteRegistry(*registry, p | (options & ~Masks::Any));
    }
    engine::Preferences::SetInt(kIdCounterKey, store.info.IdCounter);
    engine::Preferences::Save();
}

void Database::Dispose(bool write)
{
    DatabaseState& store = State();
    if (!store.isInit)
        return;
    // Writing has to precede the clearing below, which drops the lists. Records that callers still
    // share stay alive.
    if (write)
        Write(kFrameworkWriteOptions);
    store.typeToRegistry.clear();
    // infoLoaded stays set, so a later Initialize reads the records again but continues with the
    // index and id counter in memory.
    store.isInit = false;
}

void Database::ResetForTests()
{
    // Also clears infoLoaded and the waiting callbacks, so the next Initialize starts from the
    // index document.
    State() = DatabaseState{};
}
ENGINE_REGISTER_TEST_RESET(AboveEngine, Database, &Database::ResetForTests);

} // namespace TavrinPackages::Tool::Data
