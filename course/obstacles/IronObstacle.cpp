/*
 * Registers the iron block's type; its behaviour comes from SturdyObstacle.
 */
#include "course/obstacles/IronObstacle.h"

#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(IronObstacle, "course.IronObstacle") {}

} // namespace course
