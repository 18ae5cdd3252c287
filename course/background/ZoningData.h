#pragma once

#include "engine/core/TemplateRef.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/ui/Sprite.h"

#include <memory>
#include <string>

namespace course
{

// A zone of the course: five consecutive levels share its scenery. A record under data/zones/.
class ZoningData
{
    ENGINE_ROOT_TYPE(ZoningData)
public:
    virtual ~ZoningData() = default;

    std::string m_ZoneName;        // shown in analytics; also the name of its tile pool
    engine::TemplateRef m_Tile;    // a LoopTile template: the scenery strip is made of its copies
    engine::Sprite m_PreviewImage; // the zone's picture in the zone progress and the unlocks
    std::shared_ptr<engine::Material> m_SkyBox; // not read by the game
    engine::Color m_FogColor;                   // not read by the game (the colour themes set the fog)
};

} // namespace course
