#pragma once

// Builds template objects from one template or scene file in memory. Private to the template loader
// (Templates.cpp); everyone else loads files through Templates.

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// Builds the objects of one file in two passes: first the objects and components with their ids, then the
// component fields and the overrides, so that a reference may name anything in the file. Every error is
// logged with the file and the JSON path; the caller drops what was built when there was any.
class FileBuilder
{
public:
    // `operation` names the load in messages ("Loading template"). `building` holds the paths of the template
    // files being built, outermost first, and outlives the builder: a nested template among them closes a
    // cycle.
    FileBuilder(std::string file, std::string_view operation, const std::vector<std::string>& building);

    // "a.json -> b.json -> a.json": the files of `building` from the first `path` on, then `path` again.
    static std::string CycleText(const std::vector<std::string>& building, const std::string& path);

    // Pass one: the object (a plain object or a template instance) and its subtree, under `parent` or as a
    // new root. nullptr when it could not be made.
    GameObject* BuildObject(const nlohmann::json& value, Transform* parent, const std::string& path,
                            std::string_view defaultName = "GameObject");

    // Pass two: component fields in file order, then the overrides of template instances.
    void ReadDeferred();

    bool HasErrors() const { return m_Errors > 0; }
    const std::vector<GameObject*>& Roots() const { return m_Roots; }
    void DestroyBuilt();

    void Error(const std::string& path, std::string_view message);

    void CheckKeys(const nlohmann::json& object, const std::string& path,
                   std::initializer_list<std::string_view> allowed);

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
                                 std::string_view defaultName);
    GameObject* BuildInstance(const nlohmann::json& value, Transform* parent, const std::string& path);
    void BuildComponent(GameObject& object, const nlohmann::json& value, const std::string& path);
    void ApplyOverride(GameObject& instance, const DeferredOverride& deferred, const FieldErrorSink& sink);
    void Place(GameObject& object, Transform* parent);
    void ApplyObjectKeys(GameObject& object, const nlohmann::json& value, const std::string& path);
    template <typename Visit>
    void ForEachElement(const nlohmann::json& value, std::string_view key, const std::string& path,
                        Visit&& visit);
    void RegisterId(const nlohmann::json& value, const std::string& path, ObjectId id);
    // The optional "transform" key: a transform class name ("RectTransform"), or {"type": ..., "fields":
    // {...}}. Missing gives Transform; a bad class is reported and gives Transform.
    const TypeInfo& TransformTypeAt(const nlohmann::json& value, const std::string& path);
    void DeferTransformFields(GameObject& object, const nlohmann::json& value, const std::string& path);
    // The class named by the required "type" key of `value`; nullptr (logged) when missing or unknown.
    const TypeInfo* FindClassAt(const nlohmann::json& value, const std::string& path);
    GameObject* LoadNestedTemplate(const std::string& templatePath, const std::string& path);
    FieldReadContext MakeContext(std::string path);
    ObjectId Resolve(std::string_view localId, const TypeInfo* wanted) const;

    std::string m_File;
    std::string_view m_Operation;
    const std::vector<std::string>& m_Building;
    std::map<std::string, ObjectId, std::less<>> m_Ids;
    std::vector<DeferredFields> m_Fields;
    std::vector<DeferredOverride> m_Overrides;
    std::vector<GameObject*> m_Roots;
    int m_Errors = 0;
};

} // namespace engine
