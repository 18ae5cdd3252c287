/*
 * Registers the forced order and the pool as the fields of a premade level.
 */
#include "course/level/PremadeLevel.h"

#include "engine/core/FieldCodecs.h"

namespace course
{

ENGINE_REGISTER_TYPE(PremadeLevel, "course.PremadeLevel")
{
    type.Field("ForceOrderElements", &PremadeLevel::ForceOrderElements)
        .Field("m_LevelElement", &PremadeLevel::m_LevelElement);
}

} // namespace course
