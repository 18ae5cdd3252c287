/*
 * Builds the in-memory JSON assets of the course tests and resets the shared state around each
 * one. The free functions return path and text pairs, which InstallAssets hands to the asset
 * source; the level code then loads them like ordinary files, and NameOf turns the paths it hands
 * out back into short names.
 */
#include "tests/course/level/CourseFixture.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"

#include <nlohmann/json.hpp>

namespace course::testing
{

ENGINE_REGISTER_TYPE(TestPathElement, "course_tests.TestPathElement")
{
    type.Implements<ITypedPathElement>().Field("ElementTypes", &TestPathElement::ElementTypes);
}

namespace
{
constexpr std::string_view kElementFolder = "templates/course/";
constexpr std::string_view kJson = ".json";
} // namespace

std::string ElementPath(const std::string& name)
{
    return std::string(kElementFolder) + name + std::string(kJson);
}

AssetFile ElementAsset(const std::string& name, std::initializer_list<const char*> types)
{
    // Started as an explicit array so that an element without types is written as [] and not as
    // null.
    nlohmann::json typeNames = nlohmann::json::array();
    for (const char* type : types)
        typeNames.push_back(type);
    const nlohmann::json document = {
        {"kind", "template"},
        {"name", name},
        {"root",
         {{"name", name},
          {"components",
           {{{"type", "course_tests.TestPathElement"}, {"fields", {{"ElementTypes", typeNames}}}}}}}}};
    return {ElementPath(name), document.dump()};
}

std::string TemplateList(std::initializer_list<const char*> names)
{
    nlohmann::json list = nlohmann::json::array();
    for (const char* name : names)
        list.push_back({{"template", ElementPath(name)}});
    return list.dump();
}

AssetFile RecordAsset(const std::string& path, const std::string& type, const std::string& fields)
{
    // The fields text is pasted in unquoted, so it must itself be valid JSON, such as
    // {"LevelCount": 3}.
    return {path, R"({"kind": "record", "type": ")" + type + R"(", "fields": )" + fields + "}"};
}

AssetFile PoolAsset(const std::string& path, std::initializer_list<const char*> names)
{
    return RecordAsset(path, "course.LevelElement", R"({"PathElements": )" + TemplateList(names) + "}");
}

void CourseFixture::SetUp()
{
    // The base comes first, since the steps below work on the runtime it prepares; the fixed seed
    // makes random picks repeatable.
    SdkFixture::SetUp();
    InstallAssets({});
    engine::Random::InitState(1);
}

void CourseFixture::TearDown()
{
    SdkFixture::TearDown();
    engine::AssetSource::InstallMemory({});
}

void CourseFixture::InstallAssets(std::vector<AssetFile> files)
{
    // Cached templates have to go along with the files, or a path used by an earlier set could
    // still answer with its old content.
    engine::Templates::ResetForTests();
    engine::AssetSource::InstallMemory(std::move(files));
}

void CourseFixture::UseCohort(const std::string& cohort)
{
    engine::Services::Configure({.cohort = cohort});
    StartSdk();
}

std::vector<std::string> CourseFixture::Take(Level& level, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(NameOf(level.GetPathElement()));
    return names;
}

std::vector<std::string> CourseFixture::Names(const std::vector<engine::TemplateRef>& elements)
{
    std::vector<std::string> names;
    for (const engine::TemplateRef& element : elements)
        names.push_back(NameOf(element));
    return names;
}

std::string CourseFixture::NameOf(const engine::TemplateRef& element)
{
    // "templates/course/Saw.json" becomes "Saw"; a path lacking the folder or the extension keeps
    // the rest, and an empty one stays empty.
    std::string name = element.Path();
    if (name.starts_with(kElementFolder))
        name.erase(0, kElementFolder.size());
    if (name.ends_with(kJson))
        name.erase(name.size() - kJson.size());
    return name;
}

} // namespace course::testing
