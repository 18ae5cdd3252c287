/*
 * Binds the shared goal rule to the boss's destruction event.
 */
#include "course/level/LmBoss.h"

#include "course/boss/Boss.h"

namespace course
{

LmBoss::LmBoss(int startLevelIndex, int frequency)
    : LevelMode(startLevelIndex, frequency, &Boss::OnBossDestroyed)
{
}

} // namespace course
