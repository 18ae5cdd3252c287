#include "course/path/Section.h"

#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(Section, "course.Section") {}

float Section::GetDiggingHeight() const
{
    return 0; // stub
}

} // namespace course
