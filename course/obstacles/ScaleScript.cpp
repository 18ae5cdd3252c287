/*
 * Only registers the type; its behaviour is inherited from SturdyObstacle.
 */
#include "course/obstacles/ScaleScript.h"

#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(ScaleScript, "course.ScaleScript") {}

} // namespace course
