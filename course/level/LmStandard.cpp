/*
 * Binds the shared goal rule to the same length event the bonus mode uses.
 */
#include "course/level/LmStandard.h"

#include "course/level/LevelManagerScript.h"

namespace course
{

LmStandard::LmStandard(int startLevelIndex, int frequency)
    : LevelMode(startLevelIndex, frequency, &LevelManagerScript::OnLengthRecoveryCompleted)
{
}

} // namespace course
