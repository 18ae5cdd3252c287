/*
 * Builds the scenery that the background tests run on: JSON templates for tiles and props, zone
 * records that point at them, and a running BackgroundLoop. TilePath ties the two halves together,
 * since TileAssets files a tile under the same path that MakeZone refers to by default. A test
 * installs the asset list first and then hands the records to AddBackground, which also sees to
 * the pool manager.
 */
#include "tests/course/background/BackgroundFixture.h"

#include "engine/core/GameObject.h"
#include "foundation/tech/PoolManager.h"

#include <nlohmann/json.hpp>

namespace course::testing
{

namespace
{

std::string PropPath(const std::string& zone, int index)
{
    return "templates/course/background/Prop-" + zone + "-" + std::to_string(index) + ".json";
}

// Adds one child object per marker to `children` and returns references by the same ids, so each
// reference has its child. With prefix "Zone" and count 5 the ids run from Zone0 to Zone4; a count
// of 0 gives an empty array.
nlohmann::json Markers(const std::string& prefix, int count, nlohmann::json& children)
{
    nlohmann::json refs = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
    {
        const std::string id = prefix + std::to_string(i);
        children.push_back({{"id", id}, {"name", id}});
        refs.push_back({{"ref", id}});
    }
    return refs;
}

} // namespace

std::string TilePath(const std::string& zone)
{
    return "templates/course/background/Tile-" + zone + ".json";
}

std::vector<AssetFile> TileAssets(const std::string& zone, const TileOptions& options)
{
    // Slot 0 is kept for the tile, which can be written only once its props and markers are known;
    // the props are appended behind it.
    std::vector<AssetFile> files(1);
    nlohmann::json props = nlohmann::json::array();
    for (int i = 0; i < options.propKinds; ++i)
    {
        const std::string name = "Prop-" + zone + "-" + std::to_string(i);
        const nlohmann::json prop = {
            {"kind", "template"},
            {"root",
             {{"name", name}, {"components", {{{"type", "course.Props"}, {"fields", {{"Speed", 0}}}}}}}}};
        files.emplace_back(PropPath(zone, i), prop.dump());
        props.push_back({{"template", PropPath(zone, i)}});
    }
    nlohmann::json children = {{{"name", "SpawnArea"},
                                {"position", {-15, 0, 0}},
                                {"scale", {6, 1, 1}},
                                {"components", {{{"type", "course.PropsSpawnArea"}}}}}};
    // Both calls append to `children`, so they have to come before `document` takes its copy, or
    // the tile would refer to ids that no child has.
    const nlohmann::json levelMarkers = Markers("Level", options.levelMarkers, children);
    const nlohmann::json zoneMarkers = Markers("Zone", options.zoneMarkers, children);
    const nlohmann::json trunk = options.basicTrunk.empty()
                                     ? nlohmann::json(nullptr)
                                     : nlohmann::json{{"template", options.basicTrunk}};
    const nlohmann::json tile = {
        {"m_TileSize", {20, 1, 40}}, {"m_CenterOffset", {10, 0, 20}},   {"m_Props", props},
        {"m_BasicTrunk", trunk},     {"m_LevelProgress", levelMarkers}, {"m_ZoningProgress", zoneMarkers}};
    const nlohmann::json document = {{"kind", "template"},
                                     {"root",
                                      {{"name", "Tile-" + zone},
                                       {"components", {{{"type", "course.LoopTile"}, {"fields", tile}}}},
                                       {"children", children}}}};
    files[0] = {TilePath(zone), document.dump()};
    return files;
}

std::shared_ptr<ZoningData> MakeZone(const std::string& name, std::optional<std::string> tile)
{
    auto zone = std::make_shared<ZoningData>();
    zone->m_ZoneName = name;
    zone->m_Tile = engine::TemplateRef(tile.value_or(TilePath(name)));
    return zone;
}

std::vector<std::shared_ptr<ZoningData>> TestZones()
{
    std::vector<std::shared_ptr<ZoningData>> zones;
    for (const std::string& name : kTestZones)
        zones.push_back(MakeZone(name));
    return zones;
}

std::vector<AssetFile> TestZoneAssets(const std::string& caveTrunk)
{
    std::vector<AssetFile> files;
    for (const std::string& name : kTestZones)
    {
        TileOptions options;
        // With an empty `caveTrunk` the last zone gets a null trunk, just like the others.
        if (name == kTestZones.back())
            options.basicTrunk = caveTrunk;
        for (AssetFile& file : TileAssets(name, options))
            files.push_back(std::move(file));
    }
    return files;
}

BackgroundLoop& AddBackground(const std::vector<std::shared_ptr<ZoningData>>& zones, bool withBackground)
{
    if (!TavrinPackages::Tech::PoolManager::Instance())
        engine::GameObject::Create("Pools").AddComponent<TavrinPackages::Tech::PoolManager>();
    engine::GameObject& object = engine::GameObject::Create("Background");
    // The object stays inactive while the zones and the flag are filled in, so they are in place
    // when it is activated; Init comes last.
    object.SetActive(false);
    BackgroundLoop& background = *object.AddComponent<BackgroundLoop>();
    for (const std::shared_ptr<ZoningData>& zone : zones)
        background.m_ZoningDatas.emplace_back(std::shared_ptr<const ZoningData>(zone));
    background.m_WithBackground = withBackground;
    object.SetActive(true);
    background.Init();
    return background;
}

} // namespace course::testing
