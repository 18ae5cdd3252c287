/*
 * Registers the marker component under its type name, with no fields.
 */
#include "course/pickups/WoodHoopScript.h"

#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(WoodHoopScript, "course.WoodHoopScript") {}

} // namespace course
