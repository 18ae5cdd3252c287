/*
 * Numbers the sound effects that callers pass to SoundManager and gives each number a text name in
 * the engine's enum registry. The enum and the name table are written by hand side by side, so a
 * new sound needs an entry in both, and a clip field in SoundManager to be heard.
 */
#pragma once

#include "engine/core/EnumInfo.h"

#include <cstdint>

namespace run
{

// The game's one-shot sound effects.
enum class Sounds : int32_t
{
    // Values are written out so that inserting or reordering entries leaves the other sounds'
    // numbers unchanged.
    FIREWORKS = 0,
    WALL_DESTRUCTION = 1,
    SAW_DESTRUCTION = 2,
    CHISEL_DESTRUCTION = 3,
    VICTORY = 4,
    LOOTBOX = 5,
    LOOTBOX_JACKPOT = 6,
    COIN = 7,
    WOOD_IMPACT_LIGHT = 8,
    WOOD_IMPACT_MEDIUM = 9,
    WOOD_IMPACT_HEAVY = 10,
    SPIRAL_MERGE = 11,
};
ENGINE_REGISTER_ENUM(Sounds, {{"FIREWORKS", Sounds::FIREWORKS},
                              {"WALL_DESTRUCTION", Sounds::WALL_DESTRUCTION},
                              {"SAW_DESTRUCTION", Sounds::SAW_DESTRUCTION},
                              {"CHISEL_DESTRUCTION", Sounds::CHISEL_DESTRUCTION},
                              {"VICTORY", Sounds::VICTORY},
                              {"LOOTBOX", Sounds::LOOTBOX},
                              {"LOOTBOX_JACKPOT", Sounds::LOOTBOX_JACKPOT},
                              {"COIN", Sounds::COIN},
                              {"WOOD_IMPACT_LIGHT", Sounds::WOOD_IMPACT_LIGHT},
                              {"WOOD_IMPACT_MEDIUM", Sounds::WOOD_IMPACT_MEDIUM},
                              {"WOOD_IMPACT_HEAVY", Sounds::WOOD_IMPACT_HEAVY},
                              {"SPIRAL_MERGE", Sounds::SPIRAL_MERGE}})

} // namespace run
