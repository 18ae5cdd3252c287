// The template loader: the cache of built templates by path, load sessions that drop what a failed load
// built, and scene files; FileBuilder builds the objects of each file.
#include "engine/core/Templates.h"

#include "engine/core/FileBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TestReset.h"

#include <algorithm>
#include <map>

namespace engine
{
namespace
{
constexpr std::string_view kLoadTemplate = "Loading template";
constexpr std::string_view kLoadScene = "Loading scene";

// One template file as loaded: its root, or nothing for a file that failed (its errors were logged then).
struct CacheEntry
{
    Handle<GameObject> root;
    bool failed = false;
};

struct LoaderState
{
    // By the path as asked for and by the file's path (they differ when ".json" was left out).
    std::map<std::string, std::shared_ptr<CacheEntry>, std::less<>> cache;
    // Paths of the template files being built, outermost first: a file met again closes a cycle.
    std::vector<std::string> building;
    // Loads in progress (a template load nests the loads of the templates it instances).
    int depth = 0;
    // Templates built since the outermost load began; dropped when that load fails.
    std::vector<std::shared_ptr<CacheEntry>> builtDuringLoad;
};

LoaderState& State()
{
    static LoaderState state;
    return state;
}

void FreeTemplate(const Handle<GameObject>& root)
{
    if (GameObject* object = root.Get())
        Runtime::DestroyTemplateNow(*object);
}

void Forget(const std::shared_ptr<CacheEntry>& entry)
{
    FreeTemplate(entry->root);
    std::erase_if(State().cache, [&](const auto& cached) { return cached.second == entry; });
}

// Marks one load; when the outermost load ends without success, the templates built for it are dropped, so a
// failed load leaves nothing behind.
class LoadSession
{
public:
    LoadSession() { ++State().depth; }
    ~LoadSession()
    {
        LoaderState& state = State();
        if (--state.depth > 0)
            return;
        const std::vector<std::shared_ptr<CacheEntry>> built = std::move(state.builtDuringLoad);
        state.builtDuringLoad.clear();
        if (!m_Succeeded)
            for (const std::shared_ptr<CacheEntry>& entry : built)
                Forget(entry);
    }
    LoadSession(const LoadSession&) = delete;
    LoadSession& operator=(const LoadSession&) = delete;

    void Succeed() { m_Succeeded = true; }

private:
    bool m_Succeeded = false;
};

// Keeps a template path on the stack of files being built while it lives.
class BuildingScope
{
public:
    explicit BuildingScope(const std::string& path) { State().building.push_back(path); }
    ~BuildingScope() { State().building.pop_back(); }
    BuildingScope(const BuildingScope&) = delete;
    BuildingScope& operator=(const BuildingScope&) = delete;
};

std::string FileStem(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Builds a template file into a template root; nullptr (with every error logged) when it has errors.
GameObject* BuildTemplate(const std::string& file, const nlohmann::json& document)
{
    BuildingScope scope(file);
    FileBuilder builder(file, kLoadTemplate, State().building);
    builder.CheckKeys(document, "", {"kind", "name", "root"});
    std::string name = FileStem(file);
    builder.ReadKey(document, "name", "", name);
    GameObject* root = nullptr;
    if (auto it = document.find("root"); it != document.end())
        root = builder.BuildObject(*it, nullptr, "/root", name);
    else
        builder.Error("/root", "a template needs a \"root\" object");
    builder.ReadDeferred();
    if (!builder.HasErrors())
        return root;
    builder.DestroyBuilt();
    return nullptr;
}

std::shared_ptr<CacheEntry> Remember(std::string_view asked, const std::string& file, CacheEntry entry)
{
    auto shared = std::make_shared<CacheEntry>(std::move(entry));
    LoaderState& state = State();
    state.cache[std::string(asked)] = shared;
    if (!file.empty())
        state.cache[file] = shared;
    return shared;
}
} // namespace

GameObject* Templates::Load(std::string_view path)
{
    LoaderState& state = State();
    if (auto it = state.cache.find(path); it != state.cache.end())
    {
        if (GameObject* root = it->second->root.Get())
            return root;
        if (it->second->failed)
        {
            Log::Error(
                "Templates::Load: \"{}\" could not be loaded (its errors were logged when it was read)",
                path);
            return nullptr;
        }
    }
    LoadSession session;
    std::string file;
    std::optional<nlohmann::json> document = Resources::ReadDocument(path, "template", kLoadTemplate, &file);
    if (!document)
    {
        Remember(path, file, CacheEntry{Handle<GameObject>(), true});
        return nullptr;
    }
    if (auto it = state.cache.find(file); it != state.cache.end() && it->second->root)
    {
        state.cache[std::string(path)] = it->second;
        session.Succeed();
        return it->second->root.Get();
    }
    if (std::find(state.building.begin(), state.building.end(), file) != state.building.end())
    {
        Log::Error("Templates::Load: template cycle: {}", FileBuilder::CycleText(state.building, file));
        return nullptr;
    }
    GameObject* root = BuildTemplate(file, *document);
    std::shared_ptr<CacheEntry> entry = Remember(path, file, CacheEntry{Handle<GameObject>(root), !root});
    if (!root)
        return nullptr;
    state.builtDuringLoad.push_back(entry);
    session.Succeed();
    return root;
}

bool Templates::LoadScene(std::string_view path, Scene& scene)
{
    LoadSession session;
    std::string file;
    std::optional<nlohmann::json> document = Resources::ReadDocument(path, "scene", kLoadScene, &file);
    if (!document)
        return false;
    FileBuilder builder(file, kLoadScene, State().building);
    builder.CheckKeys(*document, "", {"kind", "name", "objects"});
    auto objects = document->find("objects");
    if (objects == document->end() || !objects->is_array())
        builder.Error("/objects", "a scene needs a list of \"objects\"");
    else
        for (size_t i = 0; i < objects->size(); ++i)
            builder.BuildObject((*objects)[i], nullptr, "/objects/" + std::to_string(i));
    builder.ReadDeferred();
    if (builder.HasErrors())
    {
        builder.DestroyBuilt();
        return false;
    }
    session.Succeed();
    Runtime::AdoptRoots(builder.Roots(), scene);
    return true;
}

GameObject* Templates::Instantiate(std::string_view path, Transform* parent)
{
    GameObject* root = Load(path);
    return root ? &Runtime::Instantiate(*root, parent) : nullptr;
}

void Templates::InstallSceneBuilder()
{
    SceneManager::SetBuilder([](const SceneEntry& entry, Scene& scene)
                             { return LoadScene(entry.path, scene); });
}

void Templates::ClearCache()
{
    LoaderState& state = State();
    const auto cache = std::move(state.cache);
    state.cache.clear();
    for (const auto& [path, entry] : cache)
        FreeTemplate(entry->root);
}

void Templates::ResetForTests()
{
    ClearCache();
    Resources::ClearRecords();
    LoaderState& state = State();
    state.building.clear();
    state.builtDuringLoad.clear();
    state.depth = 0;
}
ENGINE_REGISTER_TEST_RESET(Engine, Templates, &Templates::ResetForTests);

} // namespace engine
