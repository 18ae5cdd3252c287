#pragma once

#include "engine/core/EnumInfo.h"

#include <cstdint>

namespace course
{

// The kind a box reports when it opens.
enum class LootBoxType : int32_t
{
    STANDARD = 0,
    DEADLY = 1,
    JACKPOT = 2,
};
ENGINE_REGISTER_ENUM(LootBoxType, {{"STANDARD", LootBoxType::STANDARD},
                                   {"DEADLY", LootBoxType::DEADLY},
                                   {"JACKPOT", LootBoxType::JACKPOT}})

// How a pattern of boxes is laid out.
enum class LootBoxPatternType : int32_t
{
    ONE_RAW = 0,
    THREE_RAW = 1,
    FINISH_LINE = 2,
    ONE_RAW_LARGE = 3,
};
ENGINE_REGISTER_ENUM(LootBoxPatternType, {{"ONE_RAW", LootBoxPatternType::ONE_RAW},
                                          {"THREE_RAW", LootBoxPatternType::THREE_RAW},
                                          {"FINISH_LINE", LootBoxPatternType::FINISH_LINE},
                                          {"ONE_RAW_LARGE", LootBoxPatternType::ONE_RAW_LARGE}})

} // namespace course
