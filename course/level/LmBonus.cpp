#include "course/level/LmBonus.h"

namespace course
{

LmBonus::LmBonus(int startLevelIndex, int frequency, const LevelModeLinks& links)
    : LevelMode(startLevelIndex, frequency, links.OnLengthRecoveryCompleted, links)
{
}

} // namespace course
