#pragma once

#include "course/level/Level.h"
#include "course/level/PremadeLevel.h"
#include "engine/core/RecordRef.h"

#include <memory>
#include <vector>

namespace course
{

// A level over one premade level: its forced order, then its pool.
class LvlPremade : public Level
{
public:
    // May be null: the level then has no premade content.
    explicit LvlPremade(std::shared_ptr<const PremadeLevel> premadeLevel);
    // The premade level of level `levelCount` (1-based): entry levelCount - 1 of `premadeLevels`. Outside the
    // list (logged), or when the entry fails to load, the level has no premade content.
    LvlPremade(const std::vector<engine::RecordRef<PremadeLevel>>& premadeLevels, int levelCount);

    Level& DefineLevelContent() override;

private:
    std::shared_ptr<const PremadeLevel> m_PremadeLevel;
};

} // namespace course
