#pragma once

#include "engine/core/EnumInfo.h"

#include <cstdint>

namespace course
{

// The side from which a path element slides into place when it is added to the path.
enum class ComingFrom : int32_t
{
    TOP = 0,
    BOTTOM = 1,
    RIGHT = 2,
    LEFT = 3,
    FRONT = 4,
    BACK = 5,
};

ENGINE_REGISTER_ENUM(ComingFrom, {{"TOP", ComingFrom::TOP},
                                  {"BOTTOM", ComingFrom::BOTTOM},
                                  {"RIGHT", ComingFrom::RIGHT},
                                  {"LEFT", ComingFrom::LEFT},
                                  {"FRONT", ComingFrom::FRONT},
                                  {"BACK", ComingFrom::BACK}})

} // namespace course
