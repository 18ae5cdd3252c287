/*
 * Keeps a running strip of background tiles and props along the camera's way, taken from pools
 * that belong to the current zone. Init loads the zones and has to run before the first IDLE
 * state. IDLE then clears the old strip, picks the zone for the level, prepares its pools and lays
 * the tiles; a repeating check recycles what the camera has passed and appends a new tile at the
 * far end. m_LoopTiles and m_LoopProps are in the order of adding, which is why the check looks at
 * the front and new tiles follow the back.
 */
#include "course/background/BackgroundLoop.h"
#include "course/background/LoopTile.h"
#include "course/background/Props.h"
#include "course/background/PropsSpawnArea.h"
#include "course/level/LevelManagerScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "foundation/tech/BinaryPrefs.h"
#include "foundation/tech/PoolManager.h"
#include "run/camera/CameraScript.h"
#include "run/flow/GameStateManager.h"
#include "sdk/Corvex.h"
#include "sdk/config/ABTestLoader.h"
#include "sdk/config/CohortNames.h"

#include <algorithm>
#include <utility>

namespace course
{

namespace
{

using TavrinPackages::Tech::PoolManager;

constexpr std::string_view kUnlockIndexKey = "Unlock_Index";

// The tile pool bears the plain zone name and the props pool this longer one; creating, using and
// releasing must all build it here to meet the same pool.
std::string PropsPoolName(const ZoningData& zone)
{
    return zone.m_ZoneName + std::string(BackgroundLoop::kPropsPoolSuffix);
}

int CurrentLevelIndex()
{
    LevelManagerScript* levels = LevelManagerScript::Instance();
    return levels ? levels->CurrentLevelIndex() : 1;
}

bool UseGradualUnlocks()
{
    const sdk::ABTestLoader* loader = sdk::ABTestLoader::Instance();
    return loader && loader->currencyConfig.UseGradualUnlocks;
}

// Back into its pool; destroyed when that pool is gone (released with its zone), so it never lingers.
void ReturnToPool(const std::string& poolName, engine::GameObject& object)
{
    PoolManager* pools = PoolManager::Instance();
    if (pools && pools->PoolExists(poolName))
        pools->FreeInstance(poolName, object);
    else
        engine::Runtime::Destroy(&object);
}

// A handle gives null once its object is gone; dropping those lets CheckIsTileOutOfSight
// dereference the front of a non-empty list.
template <typename T> void PruneDead(std::vector<engine::Handle<T>>& list)
{
    std::erase_if(list, [](const engine::Handle<T>& item) { return !item.Get(); });
}

template <typename T> std::vector<T*> Live(const std::vector<engine::Handle<T>>& list)
{
    std::vector<T*> live;
    for (const engine::Handle<T>& item : list)
        if (T* object = item.Get())
            live.push_back(object);
    return live;
}

} // namespace

ENGINE_REGISTER_TYPE(BackgroundLoop, "course.BackgroundLoop")
{
    type.Field("m_ZoningDatas", &BackgroundLoop::m_ZoningDatas)
        .Field("m_WithBackground", &BackgroundLoop::m_WithBackground);
    // InvokeRepeating and CancelInvoke are given this same name, so the registration must keep to
    // kCheckMethod.
    type.Method(std::string(BackgroundLoop::kCheckMethod), &BackgroundLoop::CheckIsTileOutOfSight);
}

void BackgroundLoop::Awake()
{
    m_StateToken = run::GameStateManager::OnGameStateChanged.Subscribe(this, [this](run::GameState state)
                                                                       { GameStateChanged(state); });
    m_Camera = run::CameraScript::Instance();
    engine::RenderSettings::SetFogStartDistance(kFogStart);
    engine::RenderSettings::SetFogEndDistance(kFogEnd);
}

void BackgroundLoop::OnDestroySpecific()
{
    run::GameStateManager::OnGameStateChanged.Unsubscribe(m_StateToken);
}

// Records that do not load are left out, so zone indices count the loaded ones: if the second of
// three fails, the third becomes index 1.
void BackgroundLoop::Init()
{
    m_ZoningDataList.clear();
    for (const engine::RecordRef<ZoningData>& record : m_ZoningDatas)
    {
        if (Zone zone = record.Get())
            m_ZoningDataList.push_back(std::move(zone));
        else
            engine::Log::Error("BackgroundLoop.Init: a zone of m_ZoningDatas does not load; it is left out");
    }
}

// Needs at least one zone, as it takes a remainder by their number; DefineZoningLevel checks that
// first.
int BackgroundLoop::ZoneIndexOf(int levelIndex) const
{
    const int zones = ZoneCount();
    if (UseGradualUnlocks())
    {
        const int unlockIndex =
            std::max(TavrinPackages::Tech::BinaryPrefs::BinaryPrefs::GetInt(kUnlockIndexKey, 0), 0);
        // Two unlocks move on one zone: with 3 zones, unlock index 5 gives 2 and index 6 wraps to
        // 0. The max above keeps a negative stored value from making a negative index.
        const int index = (unlockIndex / 2) % zones;
        engine::Log::Error("Zone is using {}", index);
        return index;
    }
    // Levels 1 to c_ZoningMaxProgress give zone 0, the next level starts zone 1, and after the
    // last zone it starts over.
    return ((levelIndex - 1) / c_ZoningMaxProgress) % zones;
}

BackgroundLoop::Zone BackgroundLoop::DefineZoningLevel()
{
    if (m_ZoningDataList.empty())
    {
        engine::Log::Warning("BackgroundLoop.DefineZoningLevel: there are no zones");
        return nullptr;
    }
    const int level = CurrentLevelIndex();
    const int index = ZoneIndexOf(level);
    m_ZoningProgress = (level - 1) % c_ZoningMaxProgress;
    m_CurrentZoningIndex = index;
    Zone zone = m_ZoningDataList[static_cast<std::size_t>(index)];
    if (zone == m_CurrentZone)
        return zone;
    // The zone left is just noted here; its pools stay until the next IDLE, when GameStateChanged
    // releases them.
    Zone left = std::exchange(m_CurrentZone, zone);
    SetPreviousZone(left);
    InitPool(*zone);
    ReportZoneChange(*zone, left != nullptr, level);
    return zone;
}

// The first round of zones ends with level c_ZoningMaxProgress * ZoneCount(): up to it
// OnZoningChanged is raised and both reached keys are sent, after it just the many-time key. The
// very first zone has no predecessor, so its event goes out with null properties and nothing is
// raised.
void BackgroundLoop::ReportZoneChange(const ZoningData& zone, bool hadPreviousZone, int levelIndex)
{
    sdk::EventProperties properties = nullptr;
    if (hadPreviousZone)
    {
        if (levelIndex - 1 < c_ZoningMaxProgress * ZoneCount())
        {
            OnZoningChanged.Raise(zone);
            properties = {{std::string(kReachedTotal), zone.m_ZoneName},
                          {std::string(kReachedFirstTime), zone.m_ZoneName}};
        }
        else
        {
            properties = {{std::string(kReachedManyTime), zone.m_ZoneName}};
        }
    }
    sdk::Corvex::TrackCustomEvent(std::string(kZoningEvent), std::move(properties));
}

BackgroundLoop::Zone BackgroundLoop::CurrentZone()
{
    return m_CurrentZone ? m_CurrentZone : DefineZoningLevel();
}

BackgroundLoop::Zone BackgroundLoop::NextZone() const
{
    if (m_ZoningDataList.empty())
        return nullptr;
    const std::size_t next = static_cast<std::size_t>(m_CurrentZoningIndex + 1) % m_ZoningDataList.size();
    return m_ZoningDataList[next];
}

void BackgroundLoop::SetPreviousZone(Zone zone)
{
    if (zone != m_PreviousZone)
        m_PreviousZone = std::move(zone);
}

engine::TemplateRef BackgroundLoop::BasicTrunkOf(const ZoningData& zone)
{
    const engine::GameObject* tile = zone.m_Tile.Get();
    const LoopTile* loopTile = tile ? tile->GetComponent<LoopTile>() : nullptr;
    return loopTile ? loopTile->m_BasicTrunk : engine::TemplateRef();
}

// Called on a zone change and again by InitBackground, so it has to cope with a zone whose pools
// are there already. Failures are logged and not returned; AddAt looks for the pool itself and
// adds nothing without it.
void BackgroundLoop::InitPool(const ZoningData& zone)
{
    PoolManager* pools = PoolManager::Instance();
    if (!pools)
    {
        engine::Log::Error("BackgroundLoop.InitPool: no pool manager in the scene");
        return;
    }
    const engine::GameObject* tile = zone.m_Tile.Get();
    const LoopTile* loopTile = tile ? tile->GetComponent<LoopTile>() : nullptr;
    if (!loopTile)
    {
        engine::Log::Error("BackgroundLoop.InitPool: the zone \"{}\" has no tile template with a LoopTile",
                           zone.m_ZoneName);
        return;
    }
    pools->CreatePool(zone.m_ZoneName, tile, kTilePoolSize, false);
    InitPropsPool(zone, *loopTile);
}

void BackgroundLoop::InitPropsPool(const ZoningData& zone, const LoopTile& tile)
{
    PoolManager& pools = *PoolManager::Instance();
    const std::string name = PropsPoolName(zone);
    // A pool kept from an earlier preparation already holds its mixed props.
    if (pools.PoolExists(name))
        return;
    std::vector<const engine::GameObject*> kinds;
    for (const engine::TemplateRef& prop : tile.m_Props)
        if (const engine::GameObject* prefab = prop.Get())
            kinds.push_back(prefab);
    if (kinds.empty())
        return;
    const engine::ScopedRandomSource scenery(m_SceneryRandom);
    const auto pick = [&kinds]
    { return kinds[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(kinds.size())))]; };
    // The pool is created from one random kind, then filled with kMixedPropsCopies instances of
    // random kinds, so that a single pool hands out mixed props.
    pools.CreatePool(name, pick(), 1, false);
    for (int i = 0; i < kMixedPropsCopies; ++i)
        pools.FreeInstance(name, engine::Runtime::Instantiate(*pick()));
}

void BackgroundLoop::ReleasePools(const ZoningData& zone)
{
    if (PoolManager* pools = PoolManager::Instance())
    {
        pools->ReleasePool(zone.m_ZoneName);
        pools->ReleasePool(PropsPoolName(zone));
    }
}

std::string BackgroundLoop::CurrentPoolName() const
{
    return m_CurrentZone ? m_CurrentZone->m_ZoneName : std::string();
}

void BackgroundLoop::InitBackground()
{
    if (!m_WithBackground)
        return;
    // Reset first, because AddAt may pass this length to the tiles' Init.
    if (LevelManagerScript* levels = LevelManagerScript::Instance())
        levels->SetLenghtRecovered(0);
    const Zone zone = CurrentZone();
    if (!zone)
        return;
    InitPool(*zone);
    if (!AddAt(kFirstTilePosition))
        return;
    // The first tile is placed without a prop. The list is not empty here, and if an AddAfter adds
    // nothing the next one tries again from the same tile.
    for (int i = 1; i < kTileCount; ++i)
        AddAfter(*m_LoopTiles.back());
    CancelInvoke(kCheckMethod);
    InvokeRepeating(kCheckMethod, kCheckInterval, kCheckInterval);
}

LoopTile* BackgroundLoop::AddAt(const engine::Vector3& position)
{
    PoolManager* pools = PoolManager::Instance();
    const std::string name = CurrentPoolName();
    if (!pools || !pools->PoolExists(name))
        return nullptr;
    engine::GameObject* object = pools->GetInstance(name);
    if (!object)
        return nullptr;
    LoopTile* tile = object->GetComponent<LoopTile>();
    if (!tile)
    {
        engine::Log::Error("BackgroundLoop.AddAt: the tile of pool \"{}\" has no LoopTile", name);
        pools->FreeInstance(name, *object);
        return nullptr;
    }
    // The tile remembers its own pool, as the current zone may have changed by the time it is
    // returned.
    tile->SetPoolName(name);
    object->GetTransform().SetPosition(position);
    m_LoopTiles.emplace_back(tile);
    if (m_IsProgressActive)
    {
        const LevelManagerScript* levels = LevelManagerScript::Instance();
        tile->Init(levels ? levels->LenghtRecovered() : 0, m_ZoningProgress, c_ZoningMaxProgress);
    }
    return tile;
}

void BackgroundLoop::AddAfter(const LoopTile& previous)
{
    // Placed at the previous tile for now: the right place needs this tile's own size and offset,
    // known once it is out of the pool.
    LoopTile* tile = AddAt(previous.GetTransform().GetPosition());
    if (!tile)
        return;
    const float lengths = (previous.m_TileSize.z + tile->m_TileSize.z) / 2;
    const engine::Vector3 offsets = (previous.m_CenterOffset + tile->m_CenterOffset) / 2;
    // Half of both lengths puts the edges together: lengths 20 and 30 with zero offsets place the
    // new tile 25 beyond the previous centre. The prop comes after this, as it is scattered round
    // the final centre.
    tile->GetTransform().SetPosition(previous.TileCenter() + engine::Vector3(0, 0, lengths) - offsets);
    GenerateProps(*tile);
}

void BackgroundLoop::GenerateProps(const LoopTile& tile)
{
    PoolManager* pools = PoolManager::Instance();
    if (!pools || !m_CurrentZone)
        return;
    const std::string name = PropsPoolName(*m_CurrentZone);
    if (!pools->PoolExists(name))
        return;
    engine::GameObject* object = pools->GetInstance(name);
    if (!object)
        return;
    Props* prop = object->GetComponent<Props>();
    if (!prop)
    {
        engine::Log::Error("BackgroundLoop.GenerateProps: a prop of pool \"{}\" has no Props", name);
        pools->FreeInstance(name, *object);
        return;
    }
    const engine::ScopedRandomSource scenery(m_SceneryRandom);
    const PropsSpawnArea* area = tile.SpawnArea();
    const float x = area ? engine::Random::Range(area->WidthMin(), area->WidthMax())
                         : engine::Random::Range(kPropsMinX, kPropsMaxX);
    const float halfLength = tile.m_TileSize.z / 2;
    const float z = tile.TileCenter().z + engine::Random::Range(-halfLength, halfLength);
    engine::Transform& transform = object->GetTransform();
    transform.SetPosition({x, kPropsHeight, z});
    const float scale = engine::Random::Range(kPropsMinScale, kPropsMaxScale);
    transform.SetLocalScale({scale, scale, scale});
    prop->Speed = engine::Random::Range(kPropsMinSpeed, kPropsMaxSpeed);
    prop->SetPoolName(name);
    m_LoopProps.emplace_back(prop);
}

void BackgroundLoop::ResetBackground()
{
    for (LoopTile* tile : LoopTiles())
        ReturnToPool(tile->PoolName(), tile->GetGameObject());
    for (Props* prop : LoopProps())
        engine::Runtime::Destroy(&prop->GetGameObject());
    m_LoopTiles.clear();
    m_LoopProps.clear();
    CancelInvoke(kCheckMethod);
}

float BackgroundLoop::CameraZ()
{
    if (!m_Camera)
        m_Camera = run::CameraScript::Instance();
    const run::CameraScript* camera = m_Camera.Get();
    return camera ? camera->GetTransform().GetPosition().z : 0;
}

void BackgroundLoop::CheckIsTileOutOfSight()
{
    if (!m_WithBackground || !m_IsChecking)
        return;
    PruneDead(m_LoopTiles);
    PruneDead(m_LoopProps);
    const float cameraZ = CameraZ();
    if (!m_LoopTiles.empty())
    {
        LoopTile& first = *m_LoopTiles.front();
        // The tile is passed when the camera is beyond its far half: at z = 100 with length 20,
        // from just over 110. One tile at most is recycled per call.
        if (cameraZ > first.GetTransform().GetPosition().z + first.m_TileSize.z / 2)
        {
            ReturnToPool(first.PoolName(), first.GetGameObject());
            m_LoopTiles.erase(m_LoopTiles.begin());
            // Comes after the erase, so the back is a tile still in the strip; removing one and
            // adding one keeps the count.
            Loop();
        }
    }
    RecycleFirstProp(cameraZ);
}

void BackgroundLoop::Loop()
{
    if (!m_LoopTiles.empty())
        AddAfter(*m_LoopTiles.back());
}

// Looks at the first prop alone, so one further back waits until those before it are gone. No prop
// is added here; new ones come with new tiles.
void BackgroundLoop::RecycleFirstProp(float cameraZ)
{
    if (m_LoopProps.empty())
        return;
    Props& first = *m_LoopProps.front();
    if (cameraZ > first.GetTransform().GetPosition().z + kPropsBehindCamera)
    {
        ReturnToPool(first.PoolName(), first.GetGameObject());
        m_LoopProps.erase(m_LoopProps.begin());
    }
}

std::vector<LoopTile*> BackgroundLoop::LoopTiles() const
{
    return Live(m_LoopTiles);
}

std::vector<Props*> BackgroundLoop::LoopProps() const
{
    return Live(m_LoopProps);
}

void BackgroundLoop::GameStateChanged(run::GameState state)
{
    m_IsChecking =
        state == run::GameState::PLAY || state == run::GameState::IDLE || state == run::GameState::FINISH;
    if (state != run::GameState::IDLE)
        return;
    // Set before InitBackground, since AddAt reads it while laying the tiles.
    m_IsProgressActive = sdk::Corvex::GetPlayerCohortName() == sdk::CohortNames::kBackgroundProgress;
    // Goes before the release below, so that tiles return to a pool that still exists.
    ResetBackground();
    if (m_PreviousZone)
    {
        // Pools are keyed by name, so a previous zone with the same name as the current one shares
        // its pools and must keep them.
        if (!m_CurrentZone || m_PreviousZone->m_ZoneName != m_CurrentZone->m_ZoneName)
            ReleasePools(*m_PreviousZone);
        m_PreviousZone = nullptr;
    }
    DefineZoningLevel();
    InitBackground();
}

} // namespace course
