/*
 * Binds the field names of zone records to the members, so a string changed here no longer matches
 * the records that use the old name.
 */
#include "course/background/ZoningData.h"
#include "engine/core/FieldCodecs.h"
#include "engine/render/RenderAssets.h"
#include "engine/ui/UiFieldCodecs.h"

namespace course
{

ENGINE_REGISTER_TYPE(ZoningData, "course.ZoningData")
{
    type.Field("m_ZoneName", &ZoningData::m_ZoneName)
        .Field("m_Tile", &ZoningData::m_Tile)
        .Field("m_PreviewImage", &ZoningData::m_PreviewImage)
        .Field("m_SkyBox", &ZoningData::m_SkyBox)
        .Field("m_FogColor", &ZoningData::m_FogColor);
}

} // namespace course
