/*
 * Looks up the premade level for one level count when the content is defined, not at construction,
 * and gives it to the base level.
 */
#include "course/level/LvlPremadeSpecific.h"

#include "engine/core/Log.h"

namespace course
{

LvlPremadeSpecific::LvlPremadeSpecific(std::vector<engine::RecordRef<SpecificPremadeLevel>> specificPremades,
                                       int levelCount)
    : m_SpecificPremades(std::move(specificPremades)), m_LevelCount(levelCount)
{
}

Level& LvlPremadeSpecific::DefineLevelContent()
{
    std::shared_ptr<const SpecificPremadeLevel> found;
    // The search goes on after a match, so a later duplicate replaces an earlier one; entries that
    // yield null are skipped.
    for (const engine::RecordRef<SpecificPremadeLevel>& entry : m_SpecificPremades)
        if (std::shared_ptr<const SpecificPremadeLevel> premade = entry.Get();
            premade && premade->LevelCount == m_LevelCount)
            found = std::move(premade);
    if (found)
        SetPremadeLevel(std::move(found));
    else
        engine::Log::Error("Level content: no specific premade level has LevelCount {}", m_LevelCount);
    MarkLevelContentInit();
    return *this;
}

} // namespace course
