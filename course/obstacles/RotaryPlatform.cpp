/*
 * Only registers the marker's type, with no fields to load.
 */
#include "course/obstacles/RotaryPlatform.h"

#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(RotaryPlatform, "course.RotaryPlatform") {}

} // namespace course
