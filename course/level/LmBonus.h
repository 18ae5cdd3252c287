#pragma once

#include "course/level/LevelMode.h"

namespace course
{

// The bonus goal: as the standard one, the level ends once its length has been dug; bonus levels also use the
// bonus section and pay coins for digging. Constructed as (FirstBonusLevel, IntervalBonusLevel).
class LmBonus : public LevelMode
{
public:
    // Listens to LevelManagerScript::OnLengthRecoveryCompleted.
    LmBonus(int startLevelIndex, int frequency);
};

} // namespace course
