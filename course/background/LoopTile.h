#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"
#include "engine/math/Vector3.h"

#include <string>
#include <vector>

namespace course
{

class PropsSpawnArea;

// One piece of the scenery strip under and beside the track: its size and centre, the props scattered
// beside it, the zone's trunk section and the markers that show the level's and the zone's progress.
class LoopTile : public engine::Component
{
    ENGINE_TYPE(LoopTile, engine::Component)
public:
    engine::Vector3 m_TileSize;               // z is the tile's length along the track
    engine::Vector3 m_CenterOffset;           // from the tile's origin to its centre
    std::vector<engine::TemplateRef> m_Props; // Props templates; may be empty
    engine::TemplateRef m_BasicTrunk;         // the zone's trunk section template; may be empty
    std::vector<engine::Handle<engine::GameObject>> m_LevelProgress;  // markers of the level's dug length
    std::vector<engine::Handle<engine::GameObject>> m_ZoningProgress; // markers of the place in the zone

    engine::Vector3 TileCenter() const;
    // The spawn area among the tile's children; nullptr when it has none.
    const PropsSpawnArea* SpawnArea() const;
    // Shows the first ceil(p * count) level markers, p = dug length / 100 clamped to [0, 1], and the first
    // ceil(q * count) zone markers, q = zoning progress / zoning max progress clamped to [0, 1]; hides the
    // others.
    void Init(float lenghtRecovered, int zoningProgress, int zoningMaxProgress);

    // The pool the tile was taken from and goes back to.
    const std::string& PoolName() const { return m_PoolName; }
    void SetPoolName(std::string name) { m_PoolName = std::move(name); }

protected:
    void Awake() override;

private:
    static void ShowFirst(const std::vector<engine::Handle<engine::GameObject>>& markers, float fraction);

    engine::Handle<PropsSpawnArea> m_PropsSpawnArea;
    std::string m_PoolName;
};

} // namespace course
