#pragma once

#include "course/background/ZoningData.h"
#include "foundation/kit/SingletonMB.h"
#include "run/flow/GameState.h"

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/RecordRef.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace run
{
class CameraScript;
}

namespace course
{

class LoopTile;
class Props;

// Groups the levels into zones of five that cycle through the zone list, reports zone changes to analytics,
// and keeps an endless strip of six scenery tiles under and beside the track: once a second the tile the
// camera has passed moves to the front, and small props drift slowly forward beside the tiles. Tiles and
// props come from the pool manager's pools named after their zone.
class BackgroundLoop : public foundation::SingletonMB<BackgroundLoop>
{
    ENGINE_TYPE(BackgroundLoop, engine::Component)
public:
    using Zone = std::shared_ptr<const ZoningData>;

    static constexpr int c_ZoningMaxProgress = 5; // levels per zone
    static constexpr int kTileCount = 6;
    static constexpr int kTilePoolSize = 4;
    static constexpr int kMixedPropsCopies = 3; // copies of random prop kinds added to the one the pool made
    static constexpr std::string_view kPropsPoolSuffix = "_Props";
    static constexpr std::string_view kZoningEvent = "Zoning";
    static constexpr std::string_view kReachedTotal = "Zoning | id reached total";
    static constexpr std::string_view kReachedFirstTime = "Zoning | id reached first time";
    static constexpr std::string_view kReachedManyTime = "Zoning | id reached many time";
    static constexpr std::string_view kCheckMethod = "CheckIsTileOutOfSight";
    static constexpr float kCheckInterval = 1; // seconds
    static constexpr float kFogStart = 100;    // world units
    static constexpr float kFogEnd = 150;      // world units
    static inline const engine::Vector3 kFirstTilePosition{-10, -0.75f, -10};
    static constexpr float kPropsHeight = -0.75f;
    static constexpr float kPropsMinX = -8; // across the track when a tile has no spawn area
    static constexpr float kPropsMaxX = -19;
    static constexpr float kPropsMinScale = 0.1f;
    static constexpr float kPropsMaxScale = 0.5f;
    static constexpr float kPropsMinSpeed = 2; // world units per second
    static constexpr float kPropsMaxSpeed = 3.5f;
    static constexpr float kPropsBehindCamera = 5; // a prop this far behind the camera goes back to its pool

    // Data.
    std::vector<engine::RecordRef<ZoningData>> m_ZoningDatas; // the zones in cycle order
    bool m_WithBackground = true;                             // the scenery strip is built and recycled

    // A zone reached within the first pass through the zones; nothing subscribes.
    static inline engine::Event<const ZoningData&> OnZoningChanged;

    // Copies the zone list into ZoningDatas (the run controller's start-up, before the level manager's).
    void Init();
    // Defines the current zone from the level manager's level index (or from the gradual unlocks' index
    // when they are on) and reports a change to analytics; null when there are no zones.
    Zone DefineZoningLevel();

    // The current zone, defined first when it is not yet; null when there are no zones.
    Zone CurrentZone();
    // The zone after the current one, the first after the last; null when there are no zones.
    Zone NextZone() const;
    const Zone& PreviousZone() const { return m_PreviousZone; }
    void SetPreviousZone(Zone zone);
    int ZoningProgress() const { return m_ZoningProgress; }
    int CurrentZoningIndex() const { return m_CurrentZoningIndex; }
    static constexpr int ZoningMaxProgress() { return c_ZoningMaxProgress; }
    const std::vector<Zone>& ZoningDatas() const { return m_ZoningDataList; }
    int ZoneCount() const { return static_cast<int>(m_ZoningDataList.size()); }
    // The zone's basic trunk section template, read from its tile template; empty when it names none.
    static engine::TemplateRef BasicTrunkOf(const ZoningData& zone);

    // Builds the strip: the dug length goes to 0, the zone's pools are prepared, six tiles are laid from
    // (-10, -0.75, -10) and the periodic check starts (first after 1 s, then every second).
    void InitBackground();
    // Every tile goes back to the pool it came from, every prop is destroyed, the periodic check stops.
    void ResetBackground();
    // Recycles at most one tile the camera has passed and one prop behind it (once a second).
    void CheckIsTileOutOfSight();

    // The live strip, back to front, and the live props, oldest first (for inspection).
    std::vector<LoopTile*> LoopTiles() const;
    std::vector<Props*> LoopProps() const;
    bool IsChecking() const { return m_IsChecking; }
    bool IsProgressActive() const { return m_IsProgressActive; }

protected:
    void Awake() override;
    void OnDestroySpecific() override;

private:
    void GameStateChanged(run::GameState state);
    int ZoneIndexOf(int levelIndex) const;
    void ReportZoneChange(const ZoningData& zone, bool hadPreviousZone, int levelIndex);
    void InitPool(const ZoningData& zone);
    void InitPropsPool(const ZoningData& zone, const LoopTile& tile);
    void ReleasePools(const ZoningData& zone);
    LoopTile* AddAt(const engine::Vector3& position);
    void AddAfter(const LoopTile& previous);
    void Loop();
    void GenerateProps(const LoopTile& tile);
    void RecycleFirstProp(float cameraZ);
    float CameraZ();
    std::string CurrentPoolName() const;

    std::vector<Zone> m_ZoningDataList;
    Zone m_CurrentZone;
    Zone m_PreviousZone;
    bool m_IsProgressActive = false;
    int m_ZoningProgress = 0;
    int m_CurrentZoningIndex = 0;
    std::vector<engine::Handle<LoopTile>> m_LoopTiles;
    std::vector<engine::Handle<Props>> m_LoopProps;
    engine::Handle<run::CameraScript> m_Camera;
    bool m_IsChecking = false;
    engine::EventToken m_StateToken;
    // The props' kinds, places, sizes and speeds draw from a stream of their own, so that the scenery never
    // shifts the course's draws (the level content a seed gives).
    engine::SeededRandom m_SceneryRandom;
};

} // namespace course
