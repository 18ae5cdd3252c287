#pragma once

#include "course/level/Level.h"
#include "course/path/ITypedPathElement.h"
#include "engine/core/AssetSource.h"
#include "engine/core/Component.h"
#include "engine/core/TemplateRef.h"
#include "engine/math/Random.h"
#include "engine/services/Services.h"
#include "tests/sdk/SdkFixture.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace course::testing
{

// The component of the path-element templates of these tests: it only carries the element's types.
class TestPathElement : public engine::Component, public ITypedPathElement
{
    ENGINE_TYPE(TestPathElement, engine::Component)
public:
    std::vector<PathElementType> ElementTypes;
    std::vector<PathElementType> GetElementTypes() const override { return ElementTypes; }
};

using AssetFile = std::pair<std::string, std::string>;

// "templates/course/<name>.json".
std::string ElementPath(const std::string& name);
// A path-element template named `name` whose element counts as `types` ("SAW", ...).
AssetFile ElementAsset(const std::string& name, std::initializer_list<const char*> types = {});
// {"template": ElementPath(name)} for each name, as a JSON array.
std::string TemplateList(std::initializer_list<const char*> names);
// A record file at `path`: {"kind": "record", "type": type, "fields": fields}.
AssetFile RecordAsset(const std::string& path, const std::string& type, const std::string& fields);
// An element pool (course.LevelElement) at `path` over the named elements.
AssetFile PoolAsset(const std::string& path, std::initializer_list<const char*> names);

// A clean runtime, SDK and asset cache for each test, content installed in memory, the shared random
// generator seeded with 1; the cohort is "Default" unless a test asks for another.
class CourseFixture : public sdk::testing::SdkFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the asset files (and forgets cached templates and records).
    static void InstallAssets(std::vector<AssetFile> files);
    // Starts the SDK with `cohort` as the player's cohort name.
    void UseCohort(const std::string& cohort);

    // The names of the next `count` elements the level hands out ("" for none).
    static std::vector<std::string> Take(Level& level, int count);
    // The element names of a list of templates.
    static std::vector<std::string> Names(const std::vector<engine::TemplateRef>& elements);
    static std::string NameOf(const engine::TemplateRef& element);
};

} // namespace course::testing
