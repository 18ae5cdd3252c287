#pragma once

#include "foundation/tech/DataRecords.h"
#include "foundation/tech/DataRegistry.h"
#include "foundation/tech/DatabaseInfo.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace TavrinPackages::Tool::Data
{

// The publisher kit's store of typed records: authored configuration records and the player's progress
// records bound to them, grouped in data lists and registries that the index describes.
//
// Files. The index is the asset "data/Database/DatabaseInfo.json" ({"kind": "databaseInfo", ...} with the
// members of DatabaseInfo). A registry's files lie under its ParsingInfo::path: paths beginning with
// "Assets/Resources/" name the stored resources (the asset folder's "data/"), and with isPersistant the
// path is relative to the data folder. Each data list is "<path>Temp/<parsingName>.json" when that exists,
// else "<path>Release/<parsingName>.json"; a registry read whole (isAtlas) is "<path><fileName>.json". A
// list file is {"kind": "dataList", "name": parsingName, "type": record class, "records": [...]}; a whole
// registry is {"kind": "dataRegistry", "name": baseFullname, "dataLists": [list objects]}.
//
// Only JSON is read and written: a registry whose chosen parameters ask for the binary form is empty, with
// one logged error (object graphs are never read from files). A data-folder file that does not parse is
// renamed to "<file>.corrupt" (".corrupt.1", ...) so the player's data can be recovered, and its list is
// left out. The saved id counter ("databaseId" in the key-value preferences) never moves the next id below
// the authored counter or below an id already used by a loaded record.
//
// Main thread only. Loading happens once per process, unless Dispose forgets it.
class Database
{
public:
    static constexpr std::string_view kIndexPath = "data/Database/DatabaseInfo";
    static constexpr std::string_view kIdCounterKey = "databaseId";
    static constexpr std::string_view kStoredResourcesPrefix = "Assets/Resources/";
    static constexpr std::string_view kStoredResourcesFolder = "data/";
    // Options of the framework's writes (JsonNBin and Force).
    static constexpr int kFrameworkWriteOptions = 131;

    // Loads the store once, then runs the callback (at once when already loaded). May be empty.
    static void Initialize(std::function<void()> onInitFinished);
    // Runs the callback at once when the store is loaded, else when loading ends.
    static void Subscribe(std::function<void()> onInitFinished);
    static bool IsInit();

    // The index as read (defaults when it is missing).
    static DatabaseInfo& Info();
    // The registry keyed by `baseFullname`; nullptr when none.
    static DataRegistry* FindRegistry(std::string_view baseFullname);
    // The registry for a record class: the one keyed by the class itself or its nearest registered base.
    static DataRegistry* RegistryFor(const engine::TypeInfo& type);

    // The records of class T (with considerInheritance, also of classes derived from T), in list order, from
    // the registry for T; empty when no registry holds T.
    template <typename T> static std::vector<std::shared_ptr<T>> GetData(bool considerInheritance)
    {
        std::vector<std::shared_ptr<T>> found;
        DataRegistry* registry = RegistryFor(T::StaticType());
        if (!registry)
            return found;
        for (DataList& list : registry->lists)
            if (Holds(list, T::StaticType(), considerInheritance))
                for (const std::shared_ptr<Data>& record : list.records)
                    found.push_back(std::static_pointer_cast<T>(record));
        return found;
    }

    // Aligns the progress records of class P with the configs of class C: entry i is bound to config i
    // (created with a new id when missing, reset and rebound when bound to another config), entries beyond
    // the configs leave the store. Returns the progress records in config order.
    template <typename P, typename C> static std::vector<std::shared_ptr<P>> FillProgressData()
    {
        const std::vector<std::shared_ptr<C>> configs = GetData<C>(false);
        std::vector<std::shared_ptr<Data>>& stored = ProgressRecords(P::StaticType());
        std::vector<std::shared_ptr<P>> aligned;
        for (std::size_t i = 0; i < configs.size(); ++i)
        {
            if (i >= stored.size())
            {
                auto created = std::make_shared<P>();
                created->SetId(UniqueId());
                stored.push_back(created);
            }
            auto progress = std::static_pointer_cast<P>(stored[i]);
            if (progress->ConfigId() != configs[i]->Id())
                progress->Reset();
            progress->SetConfig(configs[i]);
            aligned.push_back(progress);
        }
        stored.resize(configs.size());
        return aligned;
    }

    // The next record id: gives the counter and adds 1 to it.
    static int UniqueId();

    // Writes every registry with the given options, then saves the id counter under "databaseId".
    static void Write(int options);
    // When loaded: Write(131) if `write`, then drops every registry and marks the store not loaded.
    static void Dispose(bool write);

    // Forgets everything, the index and the waiting callbacks included.
    static void ResetForTests();

private:
    static bool Holds(const DataList& list, const engine::TypeInfo& type, bool considerInheritance);
    // The store's records of exactly `type` in its registry, the list created when the registry has none
    // (a scratch list, not stored, when no registry holds the class; logged).
    static std::vector<std::shared_ptr<Data>>& ProgressRecords(const engine::TypeInfo& type);
};

} // namespace TavrinPackages::Tool::Data
