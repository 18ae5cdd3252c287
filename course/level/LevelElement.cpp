/*
 * Registers the element pool under its type name with its single field.
 */
#include "course/level/LevelElement.h"

#include "engine/core/FieldCodecs.h"

namespace course
{

ENGINE_REGISTER_TYPE(LevelElement, "course.LevelElement")
{
    type.Field("PathElements", &LevelElement::PathElements);
}

} // namespace course
