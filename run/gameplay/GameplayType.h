#pragma once

#include "engine/core/EnumInfo.h"

#include <cstdint>

namespace run
{

// The run's mechanics; one is in force at a time.
enum class GameplayType : int32_t
{
    DEFAULT = 0,
    FEVER = 1,
    FLYING = 2,
    TURNING_LOG = 3,
    BOXING_GLOVE = 4,
};
ENGINE_REGISTER_ENUM(GameplayType, {{"DEFAULT", GameplayType::DEFAULT},
                                    {"FEVER", GameplayType::FEVER},
                                    {"FLYING", GameplayType::FLYING},
                                    {"TURNING_LOG", GameplayType::TURNING_LOG},
                                    {"BOXING_GLOVE", GameplayType::BOXING_GLOVE}})

} // namespace run
