/*
 * Registers the length and the arrow material reference as named fields; ArrowMaterial is not in
 * the list.
 */
#include "course/path/SectionMarkerScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/RenderAssets.h"

namespace course
{

ENGINE_REGISTER_TYPE(SectionMarkerScript, "course.SectionMarkerScript")
{
    type.Field("Lenght", &SectionMarkerScript::Lenght)
        .Field("ArrowMaterialRef", &SectionMarkerScript::ArrowMaterialRef);
}

} // namespace course
