/*
 * Binds the shared goal rule to the level manager's dug-length event.
 */
#include "course/level/LmBonus.h"

#include "course/level/LevelManagerScript.h"

namespace course
{

LmBonus::LmBonus(int startLevelIndex, int frequency)
    : LevelMode(startLevelIndex, frequency, &LevelManagerScript::OnLengthRecoveryCompleted)
{
}

} // namespace course
