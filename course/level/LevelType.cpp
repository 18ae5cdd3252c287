/*
 * Registers the two fields of an unlock entry under the name course.LevelType.
 */
#include "course/level/LevelType.h"

#include "engine/core/FieldCodecs.h"

namespace course
{

ENGINE_REGISTER_TYPE(LevelType, "course.LevelType")
{
    type.Field("pathElementType", &LevelType::pathElementType).Field("levelNumber", &LevelType::levelNumber);
}

} // namespace course
