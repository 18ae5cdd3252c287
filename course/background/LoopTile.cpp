/*
 * Caches a tile's spawn area and switches its progress markers. Awake looks the area up once,
 * inactive children included, so SpawnArea gives nullptr before it has run. Init turns the two
 * progress values into fractions for ShowFirst, which sets both the shown and the hidden markers,
 * so a tile that is used again keeps nothing from its last Init.
 */
#include "course/background/LoopTile.h"
#include "course/background/PropsSpawnArea.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace course
{

namespace
{
constexpr float kFullLevelProgressLenght = 100; // dug length that lights every level marker
} // namespace

ENGINE_REGISTER_TYPE(LoopTile, "course.LoopTile")
{
    type.Field("m_TileSize", &LoopTile::m_TileSize)
        .Field("m_CenterOffset", &LoopTile::m_CenterOffset)
        .Field("m_Props", &LoopTile::m_Props)
        .Field("m_BasicTrunk", &LoopTile::m_BasicTrunk)
        .Field("m_LevelProgress", &LoopTile::m_LevelProgress)
        .Field("m_ZoningProgress", &LoopTile::m_ZoningProgress);
}

void LoopTile::Awake()
{
    m_PropsSpawnArea = GetComponentInChildren<PropsSpawnArea>(true);
}

engine::Vector3 LoopTile::TileCenter() const
{
    return GetTransform().GetPosition() + m_CenterOffset;
}

const PropsSpawnArea* LoopTile::SpawnArea() const
{
    return m_PropsSpawnArea.Get();
}

void LoopTile::Init(float lenghtRecovered, int zoningProgress, int zoningMaxProgress)
{
    ShowFirst(m_LevelProgress, lenghtRecovered / kFullLevelProgressLenght);
    // A maximum of zero or less counts as a full zone, which also avoids the division.
    const float zoneFraction =
        zoningMaxProgress > 0 ? static_cast<float>(zoningProgress) / static_cast<float>(zoningMaxProgress)
                              : 1;
    ShowFirst(m_ZoningProgress, zoneFraction);
}

void LoopTile::ShowFirst(const std::vector<engine::Handle<engine::GameObject>>& markers, float fraction)
{
    const float clamped = std::clamp(fraction, 0.0f, 1.0f);
    // Rounding up lights a marker as soon as its share begins: with 5 markers, 0.41 gives
    // ceil(2.05) = 3, and 0 lights none.
    const auto shown = static_cast<std::size_t>(std::ceil(clamped * static_cast<float>(markers.size())));
    for (std::size_t i = 0; i < markers.size(); ++i)
        if (engine::GameObject* marker = markers[i].Get())
            marker->SetActive(i < shown);
}

} // namespace course
