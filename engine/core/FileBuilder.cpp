// The file builder of the template loader: objects, components, ids and overrides from one file's JSON.
#include "engine/core/FileBuilder.h"

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"

#include <algorithm>

namespace engine
{
namespace
{
// Turns the JSON of one file into template objects in two passes. BuildObject walks the tree,
// makes plain objects or copies of nested templates, attaches components, fills the id map and
// queues field blocks and overrides as pointers into the JSON. ReadDeferred works through those
// queues once the id map is complete, so a reference can point forward. The JSON must therefore
// stay alive and unchanged from the first BuildObject call until ReadDeferred returns. An error is
// logged and counted, and building goes on with the next element, so one load can report several.
constexpr int kMaxLayer = 31;

// A copy of a template that stays among the templates: under `parent`, or as a new template root.
GameObject& CloneTemplate(const GameObject& source, Transform* parent)
{
    if (parent)
        return Runtime::Instantiate(source, parent);
    // Instantiate without a parent would move the copy into the running scene; build it under a holder
    // instead.
    GameObject& holder = GameObject::CreateTemplate("TemplateHolder");
    GameObject& copy = Runtime::Instantiate(source, &holder.GetTransform());
    // The copy has to leave the holder before the holder is destroyed, or it would still be part
    // of the subtree being removed.
    copy.GetTransform().SetParent(nullptr, false);
    Runtime::DestroyTemplateNow(holder);
    return copy;
}

// The descendant of `root` at a path of names ("Child/GrandChild"; "" is the root itself); nullptr if none.
GameObject* FindByPath(GameObject& root, std::string_view path)
{
    // Each round consumes one name. "Child/GrandChild" has its slash at 5, so "Child" is looked up
    // and "GrandChild" remains; the next round finds no slash, looks up the whole rest and empties
    // the path. A failed lookup makes `current` null and ends the loop early.
    Transform* current = &root.GetTransform();
    while (current && !path.empty())
    {
        const size_t slash = path.find('/');
        current = current->Find(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return current ? &current->GetGameObject() : nullptr;
}
} // namespace

// Only the file name is copied. The operation text is kept as a view and the building list as a
// reference, so the caller must keep both alive while the builder is in use.
FileBuilder::FileBuilder(std::string file, std::string_view operation,
                         const std::vector<std::string>& building)
    : m_File(std::move(file)), m_Operation(operation), m_Building(building)
{
}

std::string FileBuilder::CycleText(const std::vector<std::string>& building, const std::string& path)
{
    // With building = {main, a, b} and path = a, the loop starts at a and gives "a -> b -> a";
    // main is left out because it is not part of the cycle. If the path is not in the list, the
    // result is the path alone.
    std::string text;
    for (auto it = std::find(building.begin(), building.end(), path); it != building.end(); ++it)
        text += *it + " -> ";
    return text + path;
}

GameObject* FileBuilder::BuildObject(const nlohmann::json& value, Transform* parent, const std::string& path,
                                     std::string_view defaultName)
{
    if (!value.is_object())
    {
        Error(path, "expected an object, got " + fields::Describe(value));
        return nullptr;
    }
    // The mere presence of "template" decides the kind, even when its value is bad; BuildInstance
    // reports that. The default name is not passed on, because an instance falls back to the name
    // of its template.
    if (value.contains("template"))
        return BuildInstance(value, parent, path);
    return BuildPlainObject(value, parent, path, defaultName);
}

void FileBuilder::ReadDeferred()
{
    // ReadFields reports failures through this sink, so they count towards HasErrors like the
    // errors of the first pass.
    const FieldErrorSink sink = [this](const FieldReadContext& failed) { Error(failed.path, failed.error); };
    for (const DeferredFields& deferred : m_Fields)
    {
        // The queue holds handles, not pointers, so a component destroyed since the first pass is
        // skipped.
        Component* component = deferred.component.Get();
        if (!component)
            continue;
        FieldReadContext ctx = MakeContext(deferred.path);
        // The dynamic_cast to void* gives the address of the most derived object, which is the one
        // that GetType describes. A plain Component pointer could be a different address under
        // multiple inheritance.
        fields::ReadFields(component->GetType(), dynamic_cast<void*>(component), *deferred.fields, ctx,
                           &sink);
    }
    for (const DeferredOverride& deferred : m_Overrides)
        if (GameObject* instance = deferred.instance.Get())
            ApplyOverride(*instance, deferred, sink);
}

void FileBuilder::DestroyBuilt()
{
    // Only roots are listed here; children are reached through their parents. Clearing the list
    // afterwards leaves no dangling pointers and makes a second call harmless.
    for (GameObject* root : m_Roots)
        Runtime::DestroyTemplateNow(*root);
    m_Roots.clear();
}

void FileBuilder::Error(const std::string& path, std::string_view message)
{
    fields::LogError(m_Operation, m_File, path, message);
    ++m_Errors;
}

void FileBuilder::CheckKeys(const nlohmann::json& object, const std::string& path,
                            std::initializer_list<std::string_view> allowed)
{
    // An unknown key is an error but does not stop the build: the known keys of the same object
    // are still read. For an override the message lists "path, type, fields".
    for (const std::string& key : fields::UnknownKeys(object, allowed))
    {
        std::string expected;
        for (std::string_view name : allowed)
            expected += (expected.empty() ? "" : ", ") + std::string(name);
        Error(path + "/" + key, "unknown key \"" + key + "\" (expected one of " + expected + ")");
    }
}

template <typename Visit>
void FileBuilder::ForEachElement(const nlohmann::json& value, std::string_view key, const std::string& path,
                                 Visit&& visit)
{
    // A missing key counts as an empty list, while a value of another kind is an error. Elements
    // get their index in the path, so the first child of "/root" is reported as
    // "/root/children/0".
    auto it = value.find(key);
    if (it == value.end())
        return;
    const std::string listPath = path + "/" + std::string(key);
    if (!it->is_array())
        return Error(listPath, "expected a list, got " + fields::Describe(*it));
    for (size_t i = 0; i < it->size(); ++i)
        visit((*it)[i], listPath + "/" + std::to_string(i));
}

GameObject* FileBuilder::BuildPlainObject(const nlohmann::json& value, Transform* parent,
                                          const std::string& path, std::string_view defaultName)
{
    CheckKeys(value, path,
              {"id", "name", "active", "layer", "transform", "position", "rotation", "scale", "components",
               "children"});
    // The default stays in place when the file gives no name.
    std::string name(defaultName);
    ReadKey(value, "name", path, name);
    // The transform class has to be known now, since the transform is created together with the
    // object. Its fields wait for the second pass.
    GameObject& object = GameObject::CreateTemplate(name, TransformTypeAt(value, path));
    Place(object, parent);
    DeferTransformFields(object, value, path);
    RegisterId(value, path, object.GetId());
    ApplyObjectKeys(object, value, path);
    ForEachElement(value, "components", path,
                   [&](const nlohmann::json& component, const std::string& at)
                   { BuildComponent(object, component, at); });
    // Recursion builds the subtree depth first. A child that fails returns nullptr after logging,
    // and its siblings are still built.
    ForEachElement(value, "children", path,
                   [&](const nlohmann::json& child, const std::string& at)
                   { BuildObject(child, &object.GetTransform(), at); });
    return &object;
}

GameObject* FileBuilder::BuildInstance(const nlohmann::json& value, Transform* parent,
                                       const std::string& path)
{
    CheckKeys(value, path,
              {"template", "id", "name", "active", "position", "rotation", "scale", "overrides"});
    std::string templatePath;
    if (!ReadKey(value, "template", path, templatePath))
        return nullptr;
    // The nested file is loaded on its own, so its local ids do not enter this builder's map; only
    // the id given to the instance itself does.
    GameObject* source = LoadNestedTemplate(templatePath, path + "/template");
    if (!source)
        return nullptr;
    GameObject& copy = CloneTemplate(*source, parent);
    // CloneTemplate has already attached a copy that has a parent, so Place is not needed and only
    // a root has to be recorded for Roots and DestroyBuilt.
    if (!parent)
        m_Roots.push_back(&copy);
    std::string name = source->GetName();
    ReadKey(value, "name", path, name);
    copy.SetName(name);
    RegisterId(value, path, copy.GetId());
    // Only keys present in the file are applied; for the others the copy keeps what it got from
    // the template.
    ApplyObjectKeys(copy, value, path);
    ForEachElement(value, "overrides", path,
                   [&](const nlohmann::json& entry, const std::string& at) {
                       // The entry is stored by address, and the template path is kept just for
                       // the error message in ApplyOverride.
                       m_Overrides.push_back({Handle<GameObject>(&copy), &entry, at, templatePath});
                   });
    return &copy;
}

void FileBuilder::BuildComponent(GameObject& object, const nlohmann::json& value, const std::string& path)
{
    if (!value.is_object())
    {
        Error(path, "expected a component {\"type\": \"ClassName\", ...}, got " + fields::Describe(value));
        return;
    }
    CheckKeys(value, path, {"type", "id", "enabled", "fields"});
    const TypeInfo* type = FindClassAt(value, path);
    if (!type)
        return;
    // These checks come before AddComponent, which refuses the same classes but logs without the
    // file and JSON path and does not raise the error count.
    if (!type->IsComponent())
        return Error(path + "/type", type->FullName() + " is not a component class");
    if (type->IsAbstract())
        return Error(path + "/type", type->FullName() + " is abstract");
    if (type->IsAssignableTo(Transform::StaticType()))
        return Error(path + "/type",
                     "every object has its transform: set it with position, rotation and scale");
    // The unsuitable classes are already ruled out, so a null result here means that the type
    // could not create an instance.
    Component* component = object.AddComponent(*type);
    if (!component)
        return Error(path + "/type", type->FullName() + " cannot be created without arguments");
    bool enabled = true;
    // Without the key, the component keeps the enabled state it was created with.
    if (ReadKey(value, "enabled", path, enabled))
        component->SetEnabled(enabled);
    RegisterId(value, path, component->GetId());
    if (auto fields = value.find("fields"); fields != value.end())
        m_Fields.push_back({Handle<Component>(component), &*fields, path + "/fields"});
}

void FileBuilder::ApplyOverride(GameObject& instance, const DeferredOverride& deferred,
                                const FieldErrorSink& sink)
{
    const nlohmann::json& entry = *deferred.entry;
    const std::string& path = deferred.path;
    if (!entry.is_object())
        return Error(path, "expected an override {\"path\": ..., \"type\": ..., \"fields\": {...}}, got " +
                               fields::Describe(entry));
    CheckKeys(entry, path, {"path", "type", "fields"});
    // The path is optional: when it is missing, the empty string selects the root of the instance.
    std::string objectPath;
    ReadKey(entry, "path", path, objectPath);
    GameObject* target = FindByPath(instance, objectPath);
    if (!target)
        return Error(path + "/path",
                     "no object \"" + objectPath + "\" in the instance of \"" + deferred.templatePath + "\"");
    const TypeInfo* type = FindClassAt(entry, path);
    if (!type)
        return;
    Component* component = nullptr;
    // The first component of the named class or of a class derived from it is taken, so with
    // several matches the later ones cannot be reached by an override.
    for (const auto& candidate : target->Components())
        if (!component && candidate->GetType().IsAssignableTo(*type))
            component = candidate.get();
    if (!component)
        return Error(path + "/type", "\"" + target->GetName() + "\" has no " + type->FullName());
    auto fields = entry.find("fields");
    if (fields == entry.end())
        return Error(path, "an override needs \"fields\"");
    FieldReadContext ctx = MakeContext(path + "/fields");
    // Fields are read with the component's actual type, not the type named in the entry, so an
    // override that names a base class can still set fields of the derived class.
    fields::ReadFields(component->GetType(), dynamic_cast<void*>(component), *fields, ctx, &sink);
}

void FileBuilder::Place(GameObject& object, Transform* parent)
{
    // CreateTemplate makes every object a root of the template scene, so a child has to be moved
    // under its parent here. An object without a parent stays there and is recorded as a root of
    // this file.
    if (parent)
        object.GetTransform().SetParent(parent, false);
    else
        m_Roots.push_back(&object);
}

void FileBuilder::ApplyObjectKeys(GameObject& object, const nlohmann::json& value, const std::string& path)
{
    bool active = true;
    if (ReadKey(value, "active", path, active))
        object.SetActive(active);
    int layer = 0;
    if (ReadKey(value, "layer", path, layer))
    {
        // SetLayer has the same limits but only logs and returns, which would not fail the load.
        // Checking here counts the error: 31 is accepted, 32 is reported and the layer stays as it
        // was.
        if (layer < 0 || layer > kMaxLayer)
            Error(path + "/layer",
                  "expected a layer in 0.." + std::to_string(kMaxLayer) + ", got " + std::to_string(layer));
        else
            object.SetLayer(layer);
    }
    // The pose is written in the first pass, so transform fields from the second pass are applied
    // on top of it.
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

void FileBuilder::RegisterId(const nlohmann::json& value, const std::string& path, ObjectId id)
{
    std::string localId;
    if (!ReadKey(value, "id", path, localId))
        return;
    if (localId.empty())
        return Error(path + "/id", "an id cannot be empty");
    // Objects and components share one id space. emplace does not replace an existing entry, so
    // after a duplicate the first owner keeps the id.
    if (!m_Ids.emplace(localId, id).second)
        Error(path + "/id", "duplicate id \"" + localId + "\": ids must be unique in the file");
}

const TypeInfo& FileBuilder::TransformTypeAt(const nlohmann::json& value, const std::string& path)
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
    // Null here covers an unknown class, a missing type and a value of the wrong kind. Each has
    // already been logged, so the fallback adds no second message.
    if (!type)
        return Transform::StaticType();
    // Rejecting the class here makes it a counted error with a JSON path; CreateTemplate would log
    // it and quietly use Transform.
    if (!type->IsAssignableTo(Transform::StaticType()) || type->IsAbstract())
    {
        Error(at, type->FullName() + " is not a concrete transform class");
        return Transform::StaticType();
    }
    return *type;
}

void FileBuilder::DeferTransformFields(GameObject& object, const nlohmann::json& value,
                                       const std::string& path)
{
    auto it = value.find("transform");
    // Only the object form can carry fields; the plain string form just names the class.
    if (it == value.end() || !it->is_object())
        return;
    if (auto fields = it->find("fields"); fields != it->end())
        m_Fields.push_back({Handle<Component>(&object.GetTransform()), &*fields, path + "/transform/fields"});
}

const TypeInfo* FileBuilder::FindClassAt(const nlohmann::json& value, const std::string& path)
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

GameObject* FileBuilder::LoadNestedTemplate(const std::string& templatePath, const std::string& path)
{
    std::optional<std::string> resolved = Resources::ResolvePath(templatePath);
    if (!resolved)
    {
        Error(path, "no template file \"" + templatePath + "\"");
        return nullptr;
    }
    // The resolved path is compared, not the text from the file. The check must come before
    // Templates::Load, which would otherwise start on a file that is still being built.
    if (std::find(m_Building.begin(), m_Building.end(), *resolved) != m_Building.end())
    {
        Error(path, "template cycle: " + CycleText(m_Building, *resolved));
        return nullptr;
    }
    GameObject* source = Templates::Load(*resolved);
    if (!source)
        Error(path, "the template \"" + templatePath + "\" could not be loaded (see its errors)");
    return source;
}

FieldReadContext FileBuilder::MakeContext(std::string path)
{
    FieldReadContext ctx;
    ctx.file = m_File;
    ctx.path = std::move(path);
    // The callback captures this builder, so a context must not outlive it. Ids are looked up when
    // the callback runs, and the map is complete only after the first pass.
    ctx.resolveLocal = [this](std::string_view localId, const TypeInfo* wanted)
    { return Resolve(localId, wanted); };
    return ctx;
}

ObjectId FileBuilder::Resolve(std::string_view localId, const TypeInfo* wanted) const
{
    auto it = m_Ids.find(localId);
    if (it == m_Ids.end())
        return {};
    // The id may belong to a component, in which case the cast gives null and the id is returned
    // as it is.
    auto* object = dynamic_cast<GameObject*>(ObjectTable::Resolve(it->second));
    if (!wanted || !object || GameObject::StaticType().IsAssignableTo(*wanted))
        return it->second;
    // The id names an object but the field wants something else, so the first matching component
    // stands in for it. A reference can thus use the object's id without the component having one.
    for (const auto& component : object->Components())
        if (component->GetType().IsAssignableTo(*wanted))
            return component->GetId();
    return {};
}

} // namespace engine
