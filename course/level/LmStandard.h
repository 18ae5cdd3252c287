#pragma once

#include "course/level/LevelMode.h"

namespace course
{

// The standard goal: the level ends once its length has been dug (the level manager's length event). Chosen
// when no other mode applies; constructed as (0, 0).
class LmStandard : public LevelMode
{
public:
    // Listens to LevelManagerScript::OnLengthRecoveryCompleted.
    LmStandard(int startLevelIndex, int frequency);
};

} // namespace course
