#pragma once

#include "course/level/Level.h"
#include "course/level/SpecificPremadeLevel.h"
#include "engine/core/RecordRef.h"

#include <vector>

namespace course
{

// A level over the specific premade level authored for one level count.
class LvlPremadeSpecific : public Level
{
public:
    LvlPremadeSpecific(std::vector<engine::RecordRef<SpecificPremadeLevel>> specificPremades, int levelCount);

    // The content is the last entry whose LevelCount equals the level count. With none (logged) the level
    // keeps no premade content and hands out only its forced first element and its continuation's elements.
    Level& DefineLevelContent() override;

private:
    std::vector<engine::RecordRef<SpecificPremadeLevel>> m_SpecificPremades;
    int m_LevelCount = 0;
};

} // namespace course
