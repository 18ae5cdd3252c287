/*
 * Exposes a section's data fields for loading and measures its height against the path element
 * that holds it.
 */
#include "course/path/Section.h"

#include "course/path/PathElementScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/RenderAssets.h"

namespace course
{

ENGINE_REGISTER_TYPE(Section, "course.Section")
{
    type.Field("Material_IN", &Section::Material_IN)
        .Field("Material_OUT", &Section::Material_OUT)
        .Field("Width", &Section::Width)
        .Field("Lenght", &Section::Lenght)
        .Field("MaxDepth", &Section::MaxDepth);
}

// Uses world heights: a section at y 3 in an element at y 1 gives 2. Without a parent, it is the
// world y.
float Section::GetDiggingHeight() const
{
    const float height = GetTransform().GetPosition().y;
    const PathElementScript* element = PathElementParent.Get();
    return element ? height - element->GetTransform().GetPosition().y : height;
}

} // namespace course
