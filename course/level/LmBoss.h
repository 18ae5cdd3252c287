#pragma once

#include "course/level/LevelMode.h"

namespace course
{

// The boss goal: the level ends when the boss is destroyed; the dug length does not count. Constructed as
// (5, 5) in the cohort "BossLevel".
class LmBoss : public LevelMode
{
public:
    // Listens to links.OnBossDestroyed, which must not be null.
    LmBoss(int startLevelIndex, int frequency, const LevelModeLinks& links);
};

} // namespace course
