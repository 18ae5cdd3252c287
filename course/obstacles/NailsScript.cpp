/*
 * Registers a component type that has no fields or methods.
 */
#include "course/obstacles/NailsScript.h"

#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(NailsScript, "course.NailsScript") {}

} // namespace course
