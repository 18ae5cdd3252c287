#include "engine/core/Templates.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <map>

namespace engine
{
namespace
{
constexpr std::string_view kLoadTemplate = "Loading template";
constexpr std::string_view kLoadScene = "Loading scene";
constexpr int kMaxLayer = 31;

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

// A copy of a template that stays among the templates: under `parent`, or as a new template root.
GameObject& CloneTemplate(const GameObject& source, Transform* parent)
{
    if (parent)
        return Runtime::Instantiate(source, parent);
    // Instantiate without a parent would move the copy into the running scene; build it under a holder
    // instead.
    GameObject& holder = GameObject::CreateTemplate("TemplateHolder");
    GameObject& copy = Runtime::Instantiate(source, &holder.GetTransform());
    copy.GetTransform().SetParent(nullptr, false);
    Runtime::DestroyTemplateNow(holder);
    return copy;
}

// The descendant of `root` at a path of names ("Child/GrandChild"; "" is the root itself); nullptr if none.
GameObject* FindByPath(GameObject& root, std::string_view path)
{
    Transform* current = &root.GetTransform();
    while (current && !path.empty())
    {
        const size_t slash = path.find('/');
        current = current->Find(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return current ? &current->GetGameObject() : nullptr;
}

std::string CycleText(const std::vector<std::string>& building, const std::string& path)
{
    std::string text;
    for (auto it = std::find(building.begin(), building.end(), path); it != building.end(); ++it)
        text += *it + " -> ";
    return text + path;
}

// Builds the objects of one file in two passes: first the objects and components with their ids, then the
// component fields and the overrides, so that a reference may name anything in the file. Every error is
// logged with the file and the JSON path; the caller drops what was built when there was any.
class FileBuilder
{
public:
    FileBuilder(std::string file, std::string_view operation)
        : m_File(std::move(file)), m_Operation(operation)
    {
    }

    // Pass one: the object (a plain object or a template instance) and its subtree, under `parent` or as a
    // new root. nullptr when it could not be made.
    GameObject* BuildObject(const nlohmann::json& value, Transform* parent, const std::string& path,
                            std::string_view defaultName = "GameObject")
    {
        if (!value.is_object())
        {
            Error(path, "expected an object, got " + fields::Describe(value));
            return nullptr;
        }
        if (value.contains("template"))
            return BuildInstance(value, parent, path);
        return BuildPlainObject(value, parent, path, defaultName);
    }

    // Pass two: component fields in file order, then the overrides of template instances.
    void ReadDeferred()
    {
        const FieldErrorSink sink = [this](const FieldReadContext& failed)
        { Error(failed.path, failed.error); };
        for (const DeferredFields& deferred : m_Fields)
        {
            Component* component = deferred.component.Get();
            if (!component)
                continue;
            FieldReadContext ctx = MakeContext(deferred.path);
            fields::ReadFields(component->GetType(), dynamic_cast<void*>(component), *deferred.fields, ctx,
                               &sink);
        }
        for (const DeferredOverride& deferred : m_Overrides)
            if (GameObject* instance = deferred.instance.Get())
                ApplyOverride(*instance, deferred, sink);
    }

    bool HasErrors() const { return m_Errors > 0; }
    const std::vector<GameObject*>& Roots() const { return m_Roots; }
    void DestroyBuilt()
    {
        for (GameObject* root : m_Roots)
            Runtime::DestroyTemplateNow(*root);
        m_Roots.clear();
    }

    void Error(const std::string& path, std::string_view message)
    {
        fields::LogError(m_Operation, m_File, path, message);
        ++m_Errors;
    }

    void CheckKeys(const nlohmann::json& object, const std::string& path,
                   std::initializer_list<std::string_view> allowed)
    {
        for (const std::string& key : fields::UnknownKeys(object, allowed))
        {
            std::string expected;
            for (std::string_view name : allowed)
                expected += (expected.empty() ? "" : ", ") + std::string(name);
            Error(path + "/" + key, "unknown key \"" + key + "\" (expected one of " + expected + ")");
        }
    }

    // Reads an optional key with its codec; true when it is present and good.
    template <typename T>
    bool ReadKey(const nlohmann::json& object, std::string_view key, const std::string& path, T& out)
    {
        auto it = object.find(key);
        if (it == object.end())
            return false;
        FieldReadContext ctx = MakeContext(path);
        if (fields::ReadNested(*it, out, ctx, key))
            return true;
        Error(ctx.path, ctx.error);
        return false;
    }

private:
    struct DeferredFields
    {
        Handle<Component> component;
        const nlohmann::json* fields;
        std::string path;
    };
    struct DeferredOverride
    {
        Handle<GameObject> instance;
        const nlohmann::json* entry;
        std::string path;
        std::string templatePath;
    };

    GameObject* BuildPlainObject(const nlohmann::json& value, Transform* parent, const std::string& path,
                                 std::string_view defaultName)
    {
        CheckKeys(value, path,
                  {"id", "name", "active", "layer", "transform", "position", "rotation", "scale",
                   "components", "children"});
        std::string name(defaultName);
        ReadKey(value, "name", path, name);
        GameObject& object = GameObject::CreateTemplate(name, TransformTypeAt(value, path));
        Place(object, parent);
        DeferTransformFields(object, value, path);
        RegisterId(value, path, object.GetId());
        ApplyObjectKeys(object, value, path);
        ForEachElement(value, "components", path,
                       [&](const nlohmann::json& component, const std::string& at)
                       { BuildComponent(object, component, at); });
        ForEachElement(value, "children", path,
                       [&](const nlohmann::json& child, const std::string& at)
                       { BuildObject(child, &object.GetTransform(), at); });
        return &object;
    }

    GameObject* BuildInstance(const nlohmann::json& value, Transform* parent, const std::string& path)
    {
        CheckKeys(value, path,
                  {"template", "id", "name", "active", "position", "rotation", "scale", "overrides"});
        std::string templatePath;
        if (!ReadKey(value, "template", path, templatePath))
            return nullptr;
        GameObject* source = LoadNestedTemplate(templatePath, path + "/template");
        if (!source)
            return nullptr;
        GameObject& copy = CloneTemplate(*source, parent);
        if (!parent)
            m_Roots.push_back(&copy);
        std::string name = source->GetName();
        ReadKey(value, "name", path, name);
        copy.SetName(name);
        RegisterId(value, path, copy.GetId());
        ApplyObjectKeys(copy, value, path);
        ForEachElement(value, "overrides", path,
                       [&](const nlohmann::json& entry, const std::string& at) {
                           m_Overrides.push_back({Handle<GameObject>(&copy), &entry, at, templatePath});
                       });
        return &copy;
    }

    void BuildComponent(GameObject& object, const nlohmann::json& value, const std::string& path)
    {
        if (!value.is_object())
        {
            Error(path,
                  "expected a component {\"type\": \"ClassName\", ...}, got " + fields::Describe(value));
            return;
        }
        CheckKeys(value, path, {"type", "id", "enabled", "fields"});
        const TypeInfo* type = FindClassAt(value, path);
        if (!type)
            return;
        if (!type->IsComponent())
            return Error(path + "/type", type->FullName() + " is not a component class");
        if (type->IsAbstract())
            return Error(path + "/type", type->FullName() + " is abstract");
        if (type->IsAssignableTo(Transform::StaticType()))
            return Error(path + "/type",
                         "every object has its transform: set it with position, rotation and scale");
        Component* component = object.AddComponent(*type);
        if (!component)
            return Error(path + "/type", type->FullName() + " cannot be created without arguments");
        bool enabled = true;
        if (ReadKey(value, "enabled", path, enabled))
            component->SetEnabled(enabled);
        RegisterId(value, path, component->GetId());
        if (auto fields = value.find("fields"); fields != value.end())
            m_Fields.push_back({Handle<Component>(component), &*fields, path + "/fields"});
    }

    void ApplyOverride(GameObject& instance, const DeferredOverride& deferred, const FieldErrorSink& sink)
    {
        const nlohmann::json& entry = *deferred.entry;
        const std::string& path = deferred.path;
        if (!entry.is_object())
            return Error(path,
                         "expected an override {\"path\": ..., \"type\": ..., \"fields\": {...}}, got " +
                             fields::Describe(entry));
        CheckKeys(entry, path, {"path", "type", "fields"});
        std::string objectPath;
        ReadKey(entry, "path", path, objectPath);
        GameObject* target = FindByPath(instance, objectPath);
        if (!target)
            return Error(path + "/path", "no object \"" + objectPath + "\" in the instance of \"" +
                                             deferred.templatePath + "\"");
        const TypeInfo* type = FindClassAt(entry, path);
        if (!type)
            return;
        Component* component = nullptr;
        for (const auto& candidate : target->Components())
            if (!component && candidate->GetType().IsAssignableTo(*type))
                component = candidate.get();
        if (!component)
            return Error(path + "/type", "\"" + target->GetName() + "\" has no " + type->FullName());
        auto fields = entry.find("fields");
        if (fields == entry.end())
            return Error(path, "an override needs \"fields\"");
        FieldReadContext ctx = MakeContext(path + "/fields");
        fields::ReadFields(component->GetType(), dynamic_cast<void*>(component), *fields, ctx, &sink);
    }

    void Place(GameObject& object, Transform* parent)
    {
        if (parent)
            object.GetTransform().SetParent(parent, false);
        else
            m_Roots.push_back(&object);
    }

    void ApplyObjectKeys(GameObject& object, const nlohmann::json& value, const std::string& path)
    {
        bool active = true;
        if (ReadKey(value, "active", path, active))
            object.SetActive(active);
        int layer = 0;
        if (ReadKey(value, "layer", path, layer))
        {
            if (layer < 0 || layer > kMaxLayer)
                Error(path + "/layer", "expected a layer in 0.." + std::to_string(kMaxLayer) + ", got " +
                                           std::to_string(layer));
            else
                object.SetLayer(layer);
        }
        Transform& transform = object.GetTransform();
        Vector3 position;
        if (ReadKey(value, "position", path, position))
            transform.SetLocalPosition(position);
        Quaternion rotation;
        if (ReadKey(value, "rotation", path, rotation))
            transform.SetLocalRotation(rotation);
        Vector3 scale;
        if (ReadKey(value, "scale", path, scale))
            transform.SetLocalScale(scale);
    }

    template <typename Visit>
    void ForEachElement(const nlohmann::json& value, std::string_view key, const std::string& path,
                        Visit&& visit)
    {
        auto it = value.find(key);
        if (it == value.end())
            return;
        const std::string listPath = path + "/" + std::string(key);
        if (!it->is_array())
            return Error(listPath, "expected a list, got " + fields::Describe(*it));
        for (size_t i = 0; i < it->size(); ++i)
            visit((*it)[i], listPath + "/" + std::to_string(i));
    }

    void RegisterId(const nlohmann::json& value, const std::string& path, ObjectId id)
    {
        std::string localId;
        if (!ReadKey(value, "id", path, localId))
            return;
        if (localId.empty())
            return Error(path + "/id", "an id cannot be empty");
        if (!m_Ids.emplace(localId, id).second)
            Error(path + "/id", "duplicate id \"" + localId + "\": ids must be unique in the file");
    }

    // The class named by the required "type" key of `value`; nullptr (logged) when missing or unknown.
    // The optional "transform" key: a transform class name ("RectTransform"), or {"type": ..., "fields":
    // {...}}. Missing gives Transform; a bad class is reported and gives Transform.
    const TypeInfo& TransformTypeAt(const nlohmann::json& value, const std::string& path)
    {
        auto it = value.find("transform");
        if (it == value.end())
            return Transform::StaticType();
        const std::string at = path + "/transform";
        const TypeInfo* type = nullptr;
        if (it->is_string())
        {
            std::string error;
            type = fields::FindClass(it->get<std::string>(), error);
            if (!type)
                Error(at, error);
        }
        else if (it->is_object())
        {
            CheckKeys(*it, at, {"type", "fields"});
            type = FindClassAt(*it, at);
        }
        else
        {
            Error(at, "expected a transform class name or {\"type\": ..., \"fields\": {...}}, got " +
                          fields::Describe(*it));
        }
        if (!type)
            return Transform::StaticType();
        if (!type->IsAssignableTo(Transform::StaticType()) || type->IsAbstract())
        {
            Error(at, type->FullName() + " is not a concrete transform class");
            return Transform::StaticType();
        }
        return *type;
    }

    void DeferTransformFields(GameObject& object, const nlohmann::json& value, const std::string& path)
    {
        auto it = value.find("transform");
        if (it == value.end() || !it->is_object())
            return;
        if (auto fields = it->find("fields"); fields != it->end())
            m_Fields.push_back(
                {Handle<Component>(&object.GetTransform()), &*fields, path + "/transform/fields"});
    }

    const TypeInfo* FindClassAt(const nlohmann::json& value, const std::string& path)
    {
        auto it = value.find("type");
        if (it == value.end() || !it->is_string())
        {
            Error(path + "/type", "expected the class name as a string");
            return nullptr;
        }
        std::string error;
        const TypeInfo* type = fields::FindClass(it->get<std::string>(), error);
        if (!type)
            Error(path + "/type", error);
        return type;
    }

    GameObject* LoadNestedTemplate(const std::string& templatePath, const std::string& path)
    {
        std::optional<std::string> resolved = Resources::ResolvePath(templatePath);
        if (!resolved)
        {
            Error(path, "no template file \"" + templatePath + "\"");
            return nullptr;
        }
        const std::vector<std::string>& building = State().building;
        if (std::find(building.begin(), building.end(), *resolved) != building.end())
        {
            Error(path, "template cycle: " + CycleText(building, *resolved));
            return nullptr;
        }
        GameObject* source = Templates::Load(*resolved);
        if (!source)
            Error(path, "the template \"" + templatePath + "\" could not be loaded (see its errors)");
        return source;
    }

    FieldReadContext MakeContext(std::string path)
    {
        FieldReadContext ctx;
        ctx.file = m_File;
        ctx.path = std::move(path);
        ctx.resolveLocal = [this](std::string_view localId, const TypeInfo* wanted)
        { return Resolve(localId, wanted); };
        return ctx;
    }

    ObjectId Resolve(std::string_view localId, const TypeInfo* wanted) const
    {
        auto it = m_Ids.find(localId);
        if (it == m_Ids.end())
            return {};
        auto* object = dynamic_cast<GameObject*>(ObjectTable::Resolve(it->second));
        if (!wanted || !object || GameObject::StaticType().IsAssignableTo(*wanted))
            return it->second;
        for (const auto& component : object->Components())
            if (component->GetType().IsAssignableTo(*wanted))
                return component->GetId();
        return {};
    }

    std::string m_File;
    std::string_view m_Operation;
    std::map<std::string, ObjectId, std::less<>> m_Ids;
    std::vector<DeferredFields> m_Fields;
    std::vector<DeferredOverride> m_Overrides;
    std::vector<GameObject*> m_Roots;
    int m_Errors = 0;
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
    FileBuilder builder(file, kLoadTemplate);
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
        Log::Error("Templates::Load: template cycle: {}", CycleText(state.building, file));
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
    FileBuilder builder(file, kLoadScene);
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

GameObject* TemplateRef::Get() const
{
    if (GameObject* loaded = m_Loaded.Get())
        return loaded;
    if (m_Path.empty())
        return nullptr;
    GameObject* root = Templates::Load(m_Path);
    m_Loaded = Handle<GameObject>(root);
    return root;
}

GameObject* TemplateRef::Instantiate(Transform* parent) const
{
    GameObject* root = Get();
    return root ? &Runtime::Instantiate(*root, parent) : nullptr;
}

} // namespace engine
