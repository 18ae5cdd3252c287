#include "course/level/LmBoss.h"

namespace course
{

LmBoss::LmBoss(int startLevelIndex, int frequency, const LevelModeLinks& links)
    : LevelMode(startLevelIndex, frequency, links.OnBossDestroyed)
{
}

} // namespace course
