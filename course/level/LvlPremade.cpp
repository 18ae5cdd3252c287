/*
 * Gives the base level one premade level as its content, either passed in directly or picked from
 * a list by level number. The pick happens in the constructor, so DefineLevelContent only hands
 * the pointer on.
 */
#include "course/level/LvlPremade.h"

#include "engine/core/Log.h"

namespace course
{

namespace
{
std::shared_ptr<const PremadeLevel>
EntryOfLevel(const std::vector<engine::RecordRef<PremadeLevel>>& premadeLevels, int levelCount)
{
    // Rejects 0 and -1 too, which would otherwise become huge indices after the subtraction and
    // cast below.
    if (levelCount < 1 || levelCount > static_cast<int>(premadeLevels.size()))
    {
        engine::Log::Error("Level content: no premade level for level {} (the list holds {})", levelCount,
                           premadeLevels.size());
        return nullptr;
    }
    return premadeLevels[static_cast<std::size_t>(levelCount - 1)].Get();
}
} // namespace

LvlPremade::LvlPremade(std::shared_ptr<const PremadeLevel> premadeLevel)
    : m_PremadeLevel(std::move(premadeLevel))
{
}

LvlPremade::LvlPremade(const std::vector<engine::RecordRef<PremadeLevel>>& premadeLevels, int levelCount)
    : m_PremadeLevel(EntryOfLevel(premadeLevels, levelCount))
{
}

Level& LvlPremade::DefineLevelContent()
{
    SetPremadeLevel(m_PremadeLevel);
    MarkLevelContentInit();
    return *this;
}

} // namespace course
