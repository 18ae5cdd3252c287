/*
 * Registers an empty component type whose presence alone carries the meaning.
 */
#include "course/pickups/Magnet.h"

#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(Magnet, "course.Magnet") {}

} // namespace course
