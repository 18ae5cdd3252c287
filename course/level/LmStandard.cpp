#include "course/level/LmStandard.h"

namespace course
{

LmStandard::LmStandard(int startLevelIndex, int frequency, const LevelModeLinks& links)
    : LevelMode(startLevelIndex, frequency, links.OnLengthRecoveryCompleted, links)
{
}

} // namespace course
