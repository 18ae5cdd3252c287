#pragma once

#include "course/background/BackgroundLoop.h"
#include "course/background/ZoningData.h"
#include "tests/course/level/CourseFixture.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace course::testing
{

// The four zones of the tests, in cycle order.
inline const std::vector<std::string> kTestZones = {"Workshop", "Forest River", "Snowy Yard", "Cave Ride"};

struct TileOptions
{
    int levelMarkers = 10;
    int zoneMarkers = 5;
    int propKinds = 2;
    std::string basicTrunk; // a template path; empty for none
};

// "templates/course/background/Tile-<zone>.json".
std::string TilePath(const std::string& zone);
// The tile template of `zone`: root "Tile-<zone>" with a LoopTile 40 long (size [20, 1, 40], centre offset
// [10, 0, 20]), a spawn area 6 wide 15 to the left of the tile's origin, its markers, and its props
// ("Prop-<zone>-<i>", each its own template file, all returned after the tile).
std::vector<AssetFile> TileAssets(const std::string& zone, const TileOptions& options = {});
// A zone record made in code, over TilePath(name) (or `tile` when given; "" for no tile).
std::shared_ptr<ZoningData> MakeZone(const std::string& name, std::optional<std::string> tile = std::nullopt);
// A background loop with these zones, Init done; with a pool manager in the scene (made first when absent).
BackgroundLoop& AddBackground(const std::vector<std::shared_ptr<ZoningData>>& zones,
                              bool withBackground = true);
// The test zones' records, made in code.
std::vector<std::shared_ptr<ZoningData>> TestZones();
// Every tile and prop asset of the test zones (the last one, "Cave Ride", names `caveTrunk` as its trunk).
std::vector<AssetFile> TestZoneAssets(const std::string& caveTrunk = {});

} // namespace course::testing
