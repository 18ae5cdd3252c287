/*
 * Registers the tree type by name, with no fields or methods added.
 */
#include "course/obstacles/TreeObstacleScript.h"

#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(TreeObstacleScript, "course.TreeObstacleScript") {}

} // namespace course
