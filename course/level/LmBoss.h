#pragma once

#include "course/level/LevelMode.h"

namespace course
{

// The boss goal: the level ends when the boss is destroyed (Boss::OnBossDestroyed); the dug length does not
// count. Constructed as (5, 5) in the cohort "BossLevel".
class LmBoss : public LevelMode
{
public:
    LmBoss(int startLevelIndex, int frequency);
};

} // namespace course
