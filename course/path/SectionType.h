#pragma once

#include "engine/core/EnumInfo.h"

#include <cstdint>

namespace course
{

// The two kinds of diggable log.
enum class SectionType : int32_t
{
    STRAIGHT = 0,
    TURNING_LOG = 1,
};
ENGINE_REGISTER_ENUM(SectionType,
                     {{"STRAIGHT", SectionType::STRAIGHT}, {"TURNING_LOG", SectionType::TURNING_LOG}})

} // namespace course
