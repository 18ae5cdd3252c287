/*
 * Drives a BackgroundLoop through game states and frames and checks what it shows and holds: the
 * current zone, the strip of tiles, the props, the progress markers and the pools behind them.
 * SetUp installs the templates, MakeScene builds the objects and fills the shared pointers, and
 * EnterLevel brings up the menu of a level, at which the strip is laid. Tests can then move the
 * camera, run frames or enter another level, and read the outcome through helpers that list names
 * and positions. Two tests do without MakeScene: one works on a lone tile, the other on a loop
 * just created.
 */
#include "course/background/BackgroundLoop.h"

#include "course/background/LoopTile.h"
#include "course/background/Props.h"
#include "course/level/LevelManagerScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/services/AnalyticsLog.h"
#include "foundation/tech/BinaryPrefs.h"
#include "foundation/tech/PoolManager.h"
#include "run/camera/CameraScript.h"
#include "run/flow/GameStateManager.h"
#include "sdk/config/ABTestLoader.h"
#include "tests/course/background/BackgroundFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace course::testing
{
namespace
{

using run::GameState;
using TavrinPackages::Tech::PoolManager;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// The "Zoning" events sent so far: the properties of each (null when it had none).
std::vector<nlohmann::ordered_json> ZoningEvents()
{
    std::vector<nlohmann::ordered_json> events;
    for (const auto& line : engine::AnalyticsLog::LinesOfKind("custom"))
        if (line["name"] == BackgroundLoop::kZoningEvent)
            events.push_back(line.contains("properties") ? line["properties"] : nlohmann::ordered_json());
    return events;
}

// Handles whose object is gone are skipped, so the sizes that tests take from these lists count
// live objects.
std::vector<std::string> ObjectNames(const std::vector<engine::Handle<engine::GameObject>>& objects)
{
    std::vector<std::string> names;
    for (const auto& object : objects)
        if (object)
            names.push_back(object->GetName());
    return names;
}

// The state machine, the level manager, the camera and the background loop over the four test zones;
// `levelsFirst` says whose IDLE handler runs first (the one created first).
class BackgroundLoopTest : public CourseFixture
{
protected:
    void SetUp() override
    {
        CourseFixture::SetUp();
        InstallAssets(TestZoneAssets());
    }

    // Has to run before EnterLevel. With `levelsFirst` false, the loop's Init has already run
    // inside AddBackground when the level manager is created, so the loop must cope with a scene
    // that has none yet.
    BackgroundLoop& MakeScene(bool levelsFirst = true,
                              std::vector<std::shared_ptr<ZoningData>> zones = TestZones())
    {
        states = engine::GameObject::Create("States").AddComponent<run::GameStateManager>();
        camera = &engine::GameObject::Create("Camera").AddComponent<run::CameraScript>()->GetTransform();
        if (levelsFirst)
            levels = engine::GameObject::Create("Levels").AddComponent<LevelManagerScript>();
        background = &AddBackground(zones);
        if (!levelsFirst)
            levels = engine::GameObject::Create("Levels").AddComponent<LevelManagerScript>();
        return *background;
    }

    // A run ends, the level index is set, and the main menu of that level comes (IDLE).
    void EnterLevel(int level)
    {
        // The index has to be set before IDLE, because the handlers of that state work with the
        // level they find. Going through PLAY and WIN makes IDLE a fresh entry even when the
        // previous call ended there too.
        states->ChangeState(GameState::PLAY);
        states->ChangeState(GameState::WIN);
        levels->SetCurrentLevelIndex(level);
        states->ChangeState(GameState::IDLE);
    }

    std::string ZoneName() { return background->CurrentZone() ? background->CurrentZone()->m_ZoneName : ""; }

    // The names of the live tiles, back to front, and their z.
    std::vector<std::string> TileNames() const
    {
        std::vector<std::string> names;
        for (const LoopTile* tile : background->LoopTiles())
            names.push_back(tile->GetGameObject().GetName());
        return names;
    }
    std::vector<float> TileZ() const
    {
        std::vector<float> z;
        for (const LoopTile* tile : background->LoopTiles())
            z.push_back(tile->GetTransform().GetPosition().z);
        return z;
    }

    // Every copy a pool holds, free or busy, by name.
    static std::vector<std::string> PoolContents(std::string_view pool)
    {
        // A missing pool and an empty one both give an empty list, so tests that care about the
        // difference ask PoolExists.
        const PoolManager::Pool* found = PoolManager::Instance()->FindPool(pool);
        if (!found)
            return {};
        std::vector<std::string> names = ObjectNames(found->m_FreeInstances);
        for (const std::string& name : ObjectNames(found->m_BusyInstances))
            names.push_back(name);
        return names;
    }

    void MoveCameraTo(float z) { camera->SetPosition({0, 0, z}); }

    // Filled by MakeScene and null until then; the helpers above dereference them without a check.
    // They point at objects of the scene and own nothing.
    run::GameStateManager* states = nullptr;
    LevelManagerScript* levels = nullptr;
    BackgroundLoop* background = nullptr;
    engine::Transform* camera = nullptr;
};

// Zones and their events.

TEST_F(BackgroundLoopTest, FiveLevelsShareAZoneAndTheZonesCycleWithTheirZoningEvents)
{
    MakeScene();
    std::vector<const ZoningData*> raised;
    // The event is static and the callback writes into the local `raised`, hence the Unsubscribe
    // at the end. Three calls are expected against five analytics events, the last for Cave Ride,
    // so the return to Workshop at level 21 raises nothing.
    engine::EventToken token =
        BackgroundLoop::OnZoningChanged.Subscribe([&](const ZoningData& zone) { raised.push_back(&zone); });
    using Properties = std::map<std::string, std::string>;
    // Keyed by the levels at which the zone changes, with the properties each event must carry. An
    // empty map stands for an event without properties; a level that is not listed must send no
    // event.
    const std::map<int, Properties> changes = {
        {1, {}},
        {6,
         {{"Zoning | id reached total", "Forest River"}, {"Zoning | id reached first time", "Forest River"}}},
        {11, {{"Zoning | id reached total", "Snowy Yard"}, {"Zoning | id reached first time", "Snowy Yard"}}},
        {16, {{"Zoning | id reached total", "Cave Ride"}, {"Zoning | id reached first time", "Cave Ride"}}},
        {21, {{"Zoning | id reached many time", "Workshop"}}},
    };
    for (int level = 1; level <= 25; ++level)
    {
        levels->SetCurrentLevelIndex(level);
        // Counted right before the call, so that a new event can only come from this
        // DefineZoningLevel.
        const std::size_t sent = ZoningEvents().size();
        const BackgroundLoop::Zone zone = background->DefineZoningLevel();
        ASSERT_NE(zone, nullptr);
        // Level 17 gives 16 / 5 = 3, Cave Ride, with progress 16 % 5 = 1. Level 21 gives 20 / 5 =
        // 4, which wraps to 0, Workshop.
        const int index = ((level - 1) / 5) % 4;
        EXPECT_EQ(zone->m_ZoneName, kTestZones[static_cast<std::size_t>(index)]) << "level " << level;
        EXPECT_EQ(background->CurrentZoningIndex(), index) << "level " << level;
        EXPECT_EQ(background->ZoningProgress(), (level - 1) % 5) << "level " << level;
        EXPECT_EQ(background->NextZone()->m_ZoneName, kTestZones[static_cast<std::size_t>((index + 1) % 4)]);

        const std::vector<nlohmann::ordered_json> events = ZoningEvents();
        const auto change = changes.find(level);
        ASSERT_EQ(events.size(), sent + (change != changes.end() ? 1 : 0)) << "level " << level;
        if (change == changes.end())
            continue;
        const nlohmann::ordered_json& properties = events.back();
        if (change->second.empty())
        {
            EXPECT_TRUE(properties.is_null()) << "the first zone of the launch: " << properties.dump();
            continue;
        }
        EXPECT_EQ(properties.get<Properties>(), change->second) << "level " << level;
    }
    EXPECT_EQ(background->DefineZoningLevel(), background->CurrentZone()) << "the same zone sends nothing";
    EXPECT_EQ(ZoningEvents().size(), 5u);
    ASSERT_EQ(raised.size(), 3u) << "only within the first pass through the zones";
    EXPECT_EQ(raised[2]->m_ZoneName, "Cave Ride");
    BackgroundLoop::OnZoningChanged.Unsubscribe(token);
}

TEST_F(BackgroundLoopTest, GradualUnlocksPickTheZoneFromHalfTheUnlockIndexWhateverTheLevel)
{
    MakeScene();
    sdk::ABTestLoader& loader = *engine::GameObject::Create("Loader").AddComponent<sdk::ABTestLoader>();
    loader.currencyConfig.UseGradualUnlocks = true;
    // 5 div 2 = 2 picks Snowy Yard for all three levels, while the progress still follows the
    // level: 0, 1 and 2 for levels 1, 7 and 23.
    TavrinPackages::Tech::BinaryPrefs::BinaryPrefs::SetInt("Unlock_Index", 5);
    for (int level : {1, 7, 23})
    {
        levels->SetCurrentLevelIndex(level);
        EXPECT_EQ(background->DefineZoningLevel()->m_ZoneName, "Snowy Yard") << "level " << level;
        EXPECT_EQ(background->ZoningProgress(), (level - 1) % 5) << "level " << level;
    }
    TavrinPackages::Tech::BinaryPrefs::BinaryPrefs::SetInt("Unlock_Index", 9);
    EXPECT_EQ(background->DefineZoningLevel()->m_ZoneName, "Workshop") << "9 div 2 = 4, mod 4";
    // The stored unlock index is still 9 here, yet it no longer counts once the flag is off: level
    // 17 gives 16 / 5 = 3.
    loader.currencyConfig.UseGradualUnlocks = false;
    levels->SetCurrentLevelIndex(17);
    EXPECT_EQ(background->DefineZoningLevel()->m_ZoneName, "Cave Ride") << "level 17 by its index";
}

// The zone index is taken modulo the number of zones, which is 0 here, so each query and a whole
// level entry must get by without that division.
TEST_F(BackgroundLoopTest, WithoutZonesNothingIsDefinedBuiltOrDividedByZero)
{
    MakeScene(true, {});
    EXPECT_EQ(background->DefineZoningLevel(), nullptr);
    EXPECT_EQ(background->CurrentZone(), nullptr);
    EXPECT_EQ(background->NextZone(), nullptr);
    EnterLevel(3);
    EXPECT_THAT(background->LoopTiles(), IsEmpty());
    EXPECT_THAT(ZoningEvents(), IsEmpty());
    // The level manager has to answer without a zone as well: its finish line is then the
    // CurveFinishLine it was given.
    levels->CurveFinishLine = engine::TemplateRef(ElementPath("Curve"));
    EXPECT_EQ(levels->GetFinishLine(), levels->CurveFinishLine);
}

TEST_F(BackgroundLoopTest, AZoneWithoutAUsableTileStillCountsButLaysNoStrip)
{
    std::vector<AssetFile> files = TestZoneAssets();
    files.emplace_back("templates/course/background/Bare.json",
                       R"({"kind": "template", "root": {"name": "Bare"}})");
    InstallAssets(files);
    // Two ways to have no usable tile: an empty reference, and a template that exists but carries
    // no LoopTile. With three zones, levels 1, 6 and 11 reach indices 0, 1 and 2.
    MakeScene(true, {MakeZone("No Tile", ""),
                     MakeZone("No LoopTile", "templates/course/background/Bare.json"), MakeZone("Workshop")});
    EnterLevel(1);
    EXPECT_EQ(ZoneName(), "No Tile");
    EXPECT_THAT(background->LoopTiles(), IsEmpty());
    EnterLevel(6);
    EXPECT_EQ(ZoneName(), "No LoopTile");
    EXPECT_THAT(background->LoopTiles(), IsEmpty());
    // Tile pools go by the zone's name, so this shows that the bare template was never pooled.
    EXPECT_FALSE(PoolManager::Instance()->PoolExists("No LoopTile"));
    EXPECT_TRUE(BackgroundLoop::BasicTrunkOf(*background->CurrentZone()).IsEmpty());
    EnterLevel(11);
    EXPECT_EQ(background->LoopTiles().size(), 6u) << "the next zone with a tile lays its strip";
}

// The strip and its props.

TEST_F(BackgroundLoopTest, IdleLaysSixTilesEndToEndWithOnePropBesideEachButTheFirst)
{
    MakeScene();
    EnterLevel(1);
    EXPECT_THAT(TileNames(), Each(StartsWith("Tile-Workshop")));
    // Tiles are 40 long, so each starts where the one before ends: -10, 30, 70 and so on.
    EXPECT_THAT(TileZ(), ElementsAre(-10, 30, 70, 110, 150, 190));
    for (const LoopTile* tile : background->LoopTiles())
    {
        EXPECT_FLOAT_EQ(tile->GetTransform().GetPosition().x, -10);
        EXPECT_FLOAT_EQ(tile->GetTransform().GetPosition().y, -0.75f);
    }
    const std::vector<Props*> props = background->LoopProps();
    ASSERT_EQ(props.size(), 5u);
    for (std::size_t i = 0; i < props.size(); ++i)
    {
        const engine::Vector3 position = props[i]->GetTransform().GetPosition();
        // The first tile has no prop, so prop i belongs to tile i + 1. The tile reaches 20 to
        // either side of its centre.
        const float tileZ = background->LoopTiles()[i + 1]->TileCenter().z;
        EXPECT_THAT(props[i]->GetGameObject().GetName(), StartsWith("Prop-Workshop-"));
        // The tile stands at x -10 and its spawn area 15 to the left, at -25; half the width of 6
        // on either side gives -28 to -22.
        EXPECT_GE(position.x, -28) << "inside the spawn area, 6 wide around x -25";
        EXPECT_LE(position.x, -22);
        EXPECT_FLOAT_EQ(position.y, -0.75f);
        EXPECT_GE(position.z, tileZ - 20) << "along its own tile";
        EXPECT_LE(position.z, tileZ + 20);
        const float scale = props[i]->GetTransform().GetLocalScale().x;
        EXPECT_GE(scale, 0.1f);
        EXPECT_LE(scale, 0.5f);
        EXPECT_GE(props[i]->Speed, 2);
        EXPECT_LE(props[i]->Speed, 3.5f);
    }
    EXPECT_EQ(PoolContents("Workshop").size(), 6u) << "four made, two more as the strip grew";

    // The reset makes InitBackground lay a new strip and scatter props again. The random state is
    // taken between the two calls, so the comparison covers InitBackground alone.
    background->ResetBackground();
    const engine::RandomState shared = engine::Random::State();
    background->InitBackground();
    EXPECT_EQ(engine::Random::State(), shared) << "the scenery leaves the course's draws alone";
    EXPECT_EQ(background->LoopProps().size(), 5u);

    Props& drifting = *background->LoopProps()[0];
    const float z = drifting.GetTransform().GetPosition().z;
    // Ten frames of 0.1 s make one second, so the prop moves by its Speed. The tolerance allows
    // for rounding over ten float additions.
    RunFrames(10, 0.1);
    EXPECT_NEAR(drifting.GetTransform().GetPosition().z, z + drifting.Speed, 1e-3) << "props drift forward";
}

TEST_F(BackgroundLoopTest, ThePropsPoolMixesFourPropsOnceAndATileWithoutSpawnAreaUsesTheFixedBand)
{
    TileOptions options;
    options.propKinds = 3;
    std::vector<AssetFile> files = TileAssets("Workshop", options);
    // Entry 0 is the tile. Swapping the 21 characters of the type name for another known component
    // leaves the child in place but no spawn area on it. Should the name be absent, `find` returns
    // npos and `replace` throws.
    files[0].second.replace(files[0].second.find("course.PropsSpawnArea"), 21, "course.Props");
    InstallAssets(files);
    MakeScene(true, {MakeZone("Workshop")});
    EnterLevel(1);
    for (const Props* prop : background->LoopProps())
    {
        // Without a spawn area the props fall between x -19 and -8 instead of -28 to -22.
        EXPECT_LE(prop->GetTransform().GetPosition().x, -8);
        EXPECT_GE(prop->GetTransform().GetPosition().x, -19);
    }
    EnterLevel(2);
    EnterLevel(3);
    const PoolManager::Pool* props = PoolManager::Instance()->FindPool("Workshop_Props");
    ASSERT_NE(props, nullptr);
    // Free and busy copies are added up because a prop may be in either list. The strip shows five
    // props at a time, so a total above five would mean that a later IDLE had mixed in more.
    const std::size_t held = props->m_FreeInstances.size() + props->m_BusyInstances.size();
    EXPECT_LE(held, 5u) << "later IDLEs add no more mixed copies";
}

TEST_F(BackgroundLoopTest, EverySecondAtMostOneTileAndOnePropThatTheCameraPassedMoveOn)
{
    MakeScene();
    EnterLevel(1);
    // Tile centres lie 20 past their z, so those at -10 and 30 (centres 10 and 50) are behind the
    // camera and the one at 70 (centre 90) is not. Two checks therefore move a tile and the third
    // moves none.
    MoveCameraTo(60);
    // The counts fit a default step of 0.02 s: 49 frames are 0.98 s, just short of the first
    // check, and two more bring the time to 1.02 s.
    RunFrames(49);
    EXPECT_THAT(TileZ(), ElementsAre(-10, 30, 70, 110, 150, 190)) << "the first check comes after 1 s";
    RunFrames(2);
    // The rearmost tile goes to the far end, 40 beyond the last one: 190 + 40 = 230.
    EXPECT_THAT(TileZ(), ElementsAre(30, 70, 110, 150, 190, 230));
    RunFrames(50);
    EXPECT_THAT(TileZ(), ElementsAre(70, 110, 150, 190, 230, 270)) << "one tile per check";
    RunFrames(50);
    EXPECT_THAT(TileZ(), ElementsAre(70, 110, 150, 190, 230, 270)) << "70 + 20 is ahead of the camera";

    // Now the camera is past the whole strip, so only the limit of one per check keeps the other
    // tiles and props in place.
    MoveCameraTo(10000);
    const std::vector<Props*> before = background->LoopProps();
    RunFrames(50);
    const std::vector<Props*> after = background->LoopProps();
    EXPECT_EQ(after.size(), before.size()) << "one prop recycled, one scattered beside the new tile";
    EXPECT_EQ(after.front(), before[1]);
    // The recycled prop stays inactive, so the one scattered during the same check has to be
    // another copy.
    EXPECT_FALSE(before.front()->GetGameObject().ActiveSelf()) << "back in its pool";

    const std::pair<GameState, bool> reactions[] = {{GameState::PLAY, true},
                                                    {GameState::WIN, false},
                                                    {GameState::FINISH, true},
                                                    {GameState::LOSE, false},
                                                    {GameState::MAINMENU, false}};
    for (const auto& [state, recycles] : reactions)
    {
        // One unit past the first tile's centre at +20, and well short of the next centre at +60,
        // so exactly one tile is due to move.
        MoveCameraTo(TileZ()[0] + 21);
        states->ChangeState(state);
        // Read after the state change, so that only a move made by the timed check counts. The 51
        // frames last a little over a second, enough for one check where checking is on.
        const float first = TileZ()[0];
        RunFrames(51);
        EXPECT_EQ(background->IsChecking(), recycles);
        EXPECT_EQ(TileZ()[0] != first, recycles) << run::GameStateName(state);
    }
}

// Progress markers.

struct MarkerCase
{
    float dug;
    int zoningProgress;
    int levelShown; // of 10
    int zoneShown;  // of 5
};

TEST_F(BackgroundLoopTest, MarkersShowTheDugLengthAndThePlaceInTheZone)
{
    // Each level marker stands for 10 of dug length, and a started ten counts: 40 lights four, 41
    // lights five. Values outside the range are clamped, so -5 lights none and 150 all ten. The
    // zone markers follow the progress directly, and 7 stops at five.
    const MarkerCase cases[] = {{40, 1, 4, 1}, {0, 0, 0, 0},  {150, 4, 10, 4},
                                {-5, 7, 0, 5}, {41, 2, 5, 2}, {100, 5, 10, 5}};
    engine::GameObject& object = *engine::TemplateRef(TilePath("Workshop")).Instantiate();
    LoopTile& tile = *object.GetComponent<LoopTile>();
    const auto shown = [](const std::vector<engine::Handle<engine::GameObject>>& markers)
    {
        std::vector<bool> active;
        for (const auto& marker : markers)
            active.push_back(marker->ActiveSelf());
        return active;
    };
    // The same tile goes through all the cases, so Init must also switch markers off: the case
    // with -5 follows one that lit all ten.
    for (const MarkerCase& c : cases)
    {
        tile.Init(c.dug, c.zoningProgress, BackgroundLoop::c_ZoningMaxProgress);
        // The expected pattern is lit from the first marker on without gaps, so the order of the
        // markers is checked along with their number.
        std::vector<bool> level(10, false);
        std::fill_n(level.begin(), c.levelShown, true);
        std::vector<bool> zone(5, false);
        std::fill_n(zone.begin(), c.zoneShown, true);
        EXPECT_EQ(shown(tile.m_LevelProgress), level) << "dug " << c.dug;
        EXPECT_EQ(shown(tile.m_ZoningProgress), zone) << "zoning progress " << c.zoningProgress;
    }
}

TEST_F(BackgroundLoopTest, TheProgressCohortLightsTheMarkersOfEveryTileLaid)
{
    // The cohort is chosen before the scene exists, so the loop is created under it.
    UseCohort("BackgroundProgress");
    MakeScene();
    EnterLevel(7);
    EXPECT_TRUE(background->IsProgressActive());
    for (const LoopTile* tile : background->LoopTiles())
    {
        // (7 - 1) % 5 = 1, so one zone marker is lit and the second stays dark.
        EXPECT_TRUE(tile->m_ZoningProgress[0]->ActiveSelf());
        EXPECT_FALSE(tile->m_ZoningProgress[1]->ActiveSelf()) << "level 7 is the second of its zone";
        EXPECT_FALSE(tile->m_LevelProgress[0]->ActiveSelf()) << "the strip is laid with nothing dug";
    }
}

// Pools across zone changes.

class BackgroundLoopOrderTest : public BackgroundLoopTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(BackgroundLoopOrderTest, TilesGoBackToTheirOwnPoolsAndTheLeftZonesPoolsAreReleased)
{
    MakeScene(GetParam());
    // Level 5 is the last of Workshop (4 / 5 = 0) and level 6 the first of Forest River (5 / 5 =
    // 1), so the next entry changes the zone.
    EnterLevel(5);
    ASSERT_THAT(TileNames(), Each(StartsWith("Tile-Workshop")));
    EnterLevel(6);
    EXPECT_EQ(ZoneName(), "Forest River");
    EXPECT_THAT(TileNames(), Each(StartsWith("Tile-Forest River")));
    // Kept as handles, since a handle can still be tested after its object is destroyed, which a
    // raw pointer cannot.
    std::vector<engine::Handle<LoopTile>> forestTiles;
    for (LoopTile* tile : background->LoopTiles())
        forestTiles.emplace_back(tile);
    EnterLevel(6); // a retry, or the next run's menu
    // A frame is run before the checks, so that a destruction put off until then would show in the
    // handles.
    RunFrames(1);
    EXPECT_THAT(TileNames(), Each(StartsWith("Tile-Forest River")));
    EXPECT_EQ(TileNames().size(), 6u);
    for (const engine::Handle<LoopTile>& tile : forestTiles)
        EXPECT_TRUE(tile) << "reused from its own pool, not destroyed with the left zone's";
    EXPECT_FALSE(PoolManager::Instance()->PoolExists("Workshop"));
    EXPECT_FALSE(PoolManager::Instance()->PoolExists("Workshop_Props"));
    EXPECT_THAT(PoolContents("Forest River"), Each(StartsWith("Tile-Forest River")));
    EXPECT_THAT(PoolContents("Forest River_Props"), Each(StartsWith("Prop-Forest River-")));

    // Searching by type also finds a Workshop tile that had slipped into another zone's pool,
    // which PoolExists cannot tell.
    int workshopLeft = 0;
    for (const LoopTile* tile : engine::Runtime::FindObjectsOfType<LoopTile>(true))
        workshopLeft += tile->GetGameObject().GetName().starts_with("Tile-Workshop") ? 1 : 0;
    EXPECT_EQ(workshopLeft, 0) << "the left zone's tiles are gone with its pool";

    // 20 / 5 = 4 wraps to index 0, so this returns to a zone whose pools were released earlier.
    EnterLevel(21);
    EXPECT_EQ(ZoneName(), "Workshop");
    EXPECT_THAT(TileNames(), Each(StartsWith("Tile-Workshop"))) << "the pool made again holds its own tiles";
}

// Bool() runs the test with false and with true. The generated suffixes must differ and hold no
// spaces or dashes to be valid test names.
INSTANTIATE_TEST_SUITE_P(HandlerOrders, BackgroundLoopOrderTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "LevelManagerFirst" : "BackgroundFirst"; });

TEST_F(BackgroundLoopTest, ACreatedLoopSetsTheFogFrom100To150)
{
    // Both start values differ from the expected ones, so the checks cannot pass on leftovers. No
    // state machine is made, so creating the loop and its Init must be enough to set the fog.
    engine::RenderSettings::SetFogStartDistance(45);
    engine::RenderSettings::SetFogEndDistance(170);
    AddBackground(TestZones());
    EXPECT_FLOAT_EQ(engine::RenderSettings::GetFogStartDistance(), 100);
    EXPECT_FLOAT_EQ(engine::RenderSettings::GetFogEndDistance(), 150);
}

} // namespace
} // namespace course::testing
