#pragma once

#include "course/lootboxes/LootBoxType.h"

#include "engine/core/Event.h"

namespace course
{

// An active loot box. For now only the announcement that a box opened (its kind, its pattern's layout and
// the coins it pays), which the run statistics count.
class LootBoxScript
{
public:
    static inline engine::Event<LootBoxType, LootBoxPatternType, int> OnLootBoxOpened;
};

} // namespace course
