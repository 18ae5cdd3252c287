#pragma once

#include <cstdint>

namespace course
{

// The boss's phase: hovering in reach (TAUNT), retreating while it drops obstacles (ATTACK), reeling from a
// hit (HIT) and destroyed (DIE). NOT_ASSIGNED before the first taunt of a run.
enum class BossState : int32_t
{
    NOT_ASSIGNED = 0,
    TAUNT = 1,
    ATTACK = 2,
    HIT = 3,
    DIE = 4,
};

} // namespace course
