/*
 * Registers the two fields this type adds to those of the premade level it extends.
 */
#include "course/level/SpecificPremadeLevel.h"

#include "engine/core/FieldCodecs.h"

namespace course
{

ENGINE_REGISTER_TYPE(SpecificPremadeLevel, "course.SpecificPremadeLevel")
{
    type.Field("LevelCount", &SpecificPremadeLevel::LevelCount)
        .Field("FinishLine", &SpecificPremadeLevel::FinishLine);
}

} // namespace course
