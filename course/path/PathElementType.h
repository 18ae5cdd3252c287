#pragma once

#include "engine/core/EnumInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace course
{

// The kinds a path element can count as; one element may count as several. Levels filter their content by
// these (cohort switches, the obstacle-unlock upgrade); a few also change the run while the chisel is on
// them.
enum class PathElementType : int32_t
{
    SAW = 0,
    WALL = 1,
    IRON = 2,
    COINS = 3,
    TREE = 4,
    LOOTBOX = 5,
    ROTARY_PLATFORM = 6,
    FINISH_LINE = 7,
    RAMPE = 8,
    PINATA = 9,
    BASKET_BALL_HOOP = 10,
    WOOD_HOOP = 11,
    UNDERWATER_LOOT_BOX = 12,
    INVISIBLE_LOOTBOX = 13,
    PENDULUM = 14,
    FLYING = 15,            // switches the gameplay to flying
    STARTING_PLATFORM = 16, // forbidden outside the cohort "StartingPlatform"
    TURNING_LOG = 17,       // forbidden outside the cohorts "TurningLog_Concept1" and "TurningLog_Concept2"
    TARGET = 18,
    BULLET_BILL = 19, // fever is not stopped while the chisel is on such an element
    BOSS_PATH = 20,   // leaving such an element lets the boss drop its next obstacle
};

ENGINE_REGISTER_ENUM(PathElementType, {{"SAW", PathElementType::SAW},
                                       {"WALL", PathElementType::WALL},
                                       {"IRON", PathElementType::IRON},
                                       {"COINS", PathElementType::COINS},
                                       {"TREE", PathElementType::TREE},
                                       {"LOOTBOX", PathElementType::LOOTBOX},
                                       {"ROTARY_PLATFORM", PathElementType::ROTARY_PLATFORM},
                                       {"FINISH_LINE", PathElementType::FINISH_LINE},
                                       {"RAMPE", PathElementType::RAMPE},
                                       {"PINATA", PathElementType::PINATA},
                                       {"BASKET_BALL_HOOP", PathElementType::BASKET_BALL_HOOP},
                                       {"WOOD_HOOP", PathElementType::WOOD_HOOP},
                                       {"UNDERWATER_LOOT_BOX", PathElementType::UNDERWATER_LOOT_BOX},
                                       {"INVISIBLE_LOOTBOX", PathElementType::INVISIBLE_LOOTBOX},
                                       {"PENDULUM", PathElementType::PENDULUM},
                                       {"FLYING", PathElementType::FLYING},
                                       {"STARTING_PLATFORM", PathElementType::STARTING_PLATFORM},
                                       {"TURNING_LOG", PathElementType::TURNING_LOG},
                                       {"TARGET", PathElementType::TARGET},
                                       {"BULLET_BILL", PathElementType::BULLET_BILL},
                                       {"BOSS_PATH", PathElementType::BOSS_PATH}})

// Every value of the enumeration, in value order (21 values).
const std::vector<PathElementType>& AllPathElementTypeValues();

// "SAW / WALL / " for logs: each name followed by " / ".
std::string PathElementTypeList(const std::vector<PathElementType>& types);

} // namespace course
