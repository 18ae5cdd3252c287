/*
 * Builds the JSON templates and the scene objects that the path tests share. The asset functions
 * nest: small helpers write references, vectors and caps, TemplateAsset wraps a root object into a
 * file, and InstallPathAssets hands the set to the course fixture. The level and Make functions
 * then create live objects whose template references point at those files by path, so the assets
 * must be installed before anything is instantiated. Insert, ElementZs and SettleMoves drive a
 * path and read back the result.
 */
#include "tests/course/path/PathFixture.h"

#include "course/level/LevelElement.h"
#include "course/level/LevelManagerScript.h"
#include "course/level/LvlPremade.h"
#include "course/level/PremadeLevel.h"
#include "course/path/PathElementScript.h"
#include "course/path/PathScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/RecordRef.h"
#include "engine/render/Camera.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameStateManager.h"

#include <nlohmann/json.hpp>

namespace course::testing
{

namespace
{

using nlohmann::json;

// The object form of a template reference in a component field. SectionAsset writes null in its
// place for a reference it leaves unset.
json TemplateField(const std::string& name)
{
    return {{"template", PathAssetPath(name)}};
}

json Vector(float x, float y, float z)
{
    return json::array({x, y, z});
}

AssetFile TemplateAsset(const std::string& name, json root)
{
    // The root takes the template's own name, and tests that identify elements by name rely on it:
    // a copy of "OneMarker" is called "OneMarker".
    root["name"] = name;
    const json document = {{"kind", "template"}, {"name", name}, {"root", root}};
    return {PathAssetPath(name), document.dump()};
}

AssetFile CapAsset(const std::string& name, bool physical)
{
    // json::array fixes the outer braces as a list even with a single entry; nlohmann reads bare
    // braces as an object when each entry is a pair led by a string. Being a list, it can take the
    // rigid body as a second component.
    json components = json::array({{{"type", "course.Extremity"}}});
    if (physical)
        components.push_back(
            {{"type", "engine.Rigidbody"}, {"fields", {{"isKinematic", true}, {"mass", 2.0}}}});
    return TemplateAsset(name, {{"position", Vector(0, 0.25f, 0)}, {"components", components}});
}

} // namespace

std::string PathAssetPath(const std::string& name)
{
    return "templates/course/path/" + name + ".json";
}

AssetFile PathElementAsset(const std::string& name, float startPos, float endPos,
                           const std::vector<MarkerSpec>& markers)
{
    json children = json::array({{{"name", "MarkerStart"}, {"position", Vector(0, 0, startPos)}},
                                 {{"name", "MarkerEnd"}, {"position", Vector(0, 0, endPos)}}});
    // Markers become children in the order given. Tests count on that order for section indexes
    // and for ties between sections.
    for (const MarkerSpec& marker : markers)
        children.push_back({{"name", "Marker"},
                            {"position", Vector(marker.x, 0, marker.z)},
                            {"scale", Vector(1, 1, marker.length)},
                            {"components", json::array({{{"type", "course.SectionMarkerScript"}}})}});
    return TemplateAsset(name, {{"components", json::array({{{"type", "course.PathElementScript"}}})},
                                {"children", children}});
}

AssetFile SectionAsset(const std::string& name, const SectionShape& shape)
{
    // A null of type json gives both arms of the conditionals below the same type.
    const json none = nullptr;
    json fields = {{"Width", shape.width},
                   {"MaxDepth", 1.19},
                   {"TrunkLenght", shape.trunkLenght},
                   {"TrunkRef", shape.trunks ? TemplateField("Trunk") : none},
                   {"BranchRef", shape.branches ? TemplateField("Branch") : none},
                   {"StartExtremityRef", shape.caps ? TemplateField("StartCap") : none},
                   {"EndExtremityRef",
                    shape.caps ? TemplateField(shape.physicalEndCap ? "PhysicalEndCap" : "EndCap") : none},
                   {"m_PerfectSign", shape.perfectSign ? json{{"ref", "sign"}} : none},
                   {"DugWave", {{"ref", "wave"}}}};
    // A `ref` field points at the `id` of a child, so both must use the same string. "wave" is
    // written in each section, while "sign" is added just when m_PerfectSign refers to it.
    json children = json::array(
        {{{"id", "wave"},
          {"name", "Wave"},
          {"components", json::array({{{"type", "course.DugWaveScript"}, {"fields", {{"DepthMax", 1.19}}}},
                                      {{"type", "engine.MeshRenderer"}}})}}});
    if (shape.perfectSign)
        children.push_back({{"id", "sign"}, {"name", "PerfectSign"}});
    return TemplateAsset(
        name, {{"components", json::array({{{"type", "course.SectionStraight"}, {"fields", fields}}})},
               {"children", children}});
}

void PathFixture::SetUp()
{
    CourseFixture::SetUp();
    InstallPathAssets({});
}

void PathFixture::InstallPathAssets(std::vector<AssetFile> extra)
{
    // The list is built whole on each call, so a fixture that installs its extras after this SetUp
    // passes the base templates along again. One marker of 24 gives 1 trunk with "Section", 2 with
    // "BonusSection" (24 / 12) and 4 with "FinishSection" (24 / 6).
    std::vector<AssetFile> files = {
        TemplateAsset("Trunk", json::object()),
        TemplateAsset("Branch", json::object()),
        CapAsset("StartCap", false),
        CapAsset("EndCap", false),
        CapAsset("PhysicalEndCap", true),
        PathElementAsset("Plain24", 0, 24),
        SectionAsset("Section"),
        SectionAsset("BonusSection", {.trunkLenght = 12}),
        SectionAsset("FinishSection", {.trunkLenght = 6}),
    };
    files.insert(files.end(), extra.begin(), extra.end());
    InstallAssets(std::move(files));
}

engine::TemplateRef PathFixture::Element(const std::string& name)
{
    return engine::TemplateRef(PathAssetPath(name));
}

std::shared_ptr<Level> PathFixture::EndlessLevel(const std::string& name)
{
    auto pool = std::make_shared<LevelElement>();
    // One template in the pool makes the choice of element predictable. ForceOrderElements stays
    // empty, so no ordered elements come before it.
    pool->PathElements = {Element(name)};
    auto premade = std::make_shared<PremadeLevel>();
    premade->m_LevelElement = engine::RecordRef<LevelElement>(std::shared_ptr<const LevelElement>(pool));
    auto level = std::make_shared<LvlPremade>(premade);
    level->DefineLevelContent();
    return level;
}

std::shared_ptr<Level> PathFixture::FiniteLevel(const std::vector<std::string>& names)
{
    // m_LevelElement stays unset, so there is no pool to fall back on once the ordered names are
    // used up.
    auto premade = std::make_shared<PremadeLevel>();
    for (const std::string& name : names)
        premade->ForceOrderElements.push_back(Element(name));
    auto level = std::make_shared<LvlPremade>(premade);
    level->DefineLevelContent();
    return level;
}

PathScript& PathFixture::MakePath(std::shared_ptr<Level> level)
{
    // PathScript places the first element of the first path differently from that of later paths,
    // so the number of MakePath calls before this one can change where elements land.
    auto* path = engine::GameObject::Create("Path").AddComponent<PathScript>();
    path->level = std::move(level);
    return *path;
}

void PathFixture::MakeStateManager(run::GameState state)
{
    engine::GameObject::Create("GameStateManager").AddComponent<run::GameStateManager>()->ChangeState(state);
}

engine::Transform& PathFixture::MakeCamera(float z)
{
    engine::GameObject& camera = engine::GameObject::Create("Camera");
    camera.AddComponent<engine::Camera>();
    camera.GetTransform().SetPosition({0, 5, z});
    return camera.GetTransform();
}

run::ChiselScript& PathFixture::MakeChisel(float z, float speed)
{
    engine::GameObject& object = engine::GameObject::Create("ChiselGroup");
    // The object is placed before the script is added, so the chisel already stands at z when it
    // wakes.
    object.GetTransform().SetPosition({0, 0, z});
    auto* chisel = object.AddComponent<run::ChiselScript>();
    chisel->Speed = speed;
    return *chisel;
}

LevelManagerScript& PathFixture::MakeLevelManager()
{
    // CurveFinishLine is left unset, and AddFinishLine gives null until a test supplies one.
    auto* manager = engine::GameObject::Create("LevelManager").AddComponent<LevelManagerScript>();
    manager->TrunkSectionRef = engine::TemplateRef(PathAssetPath("Section"));
    manager->BonusSectionRef = engine::TemplateRef(PathAssetPath("BonusSection"));
    manager->FinishSectionRef = engine::TemplateRef(PathAssetPath("FinishSection"));
    return *manager;
}

void PathFixture::Insert(PathScript& path, int index, const std::string& name, ComingFrom side)
{
    // Passing the element and section templates directly means that neither a level nor a level
    // manager is needed. The last argument is the delay before the element's slide, 0 here.
    path.InsertPathElement(index, Element(name), engine::TemplateRef(PathAssetPath("Section")), side, 0.25f,
                           0.25f, 0, 0);
}

std::vector<float> PathFixture::ElementZs(const PathScript& path)
{
    std::vector<float> zs;
    // Dead handles are passed over, so the result can be shorter than `PathElements`. The path's
    // own position does not show: an element at world z 37 on a path at 10 gives 27.
    for (const engine::Handle<PathElementScript>& element : path.PathElements)
        if (element)
            zs.push_back(element->GetTransform().GetLocalPosition().z);
    return zs;
}

void PathFixture::SettleMoves()
{
    // 100 frames for 2 s makes a frame 0.02 s. A move that takes longer, its delay included, needs
    // further frames.
    RunFrames(100);
}

} // namespace course::testing
