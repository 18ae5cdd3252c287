/*
 * Wraps a given list of path elements in a premade level made on the spot, with the list as its
 * pool and no forced order.
 */
#include "course/level/LvlPathSpecific.h"

#include "course/level/LevelElement.h"
#include "course/level/PremadeLevel.h"

namespace course
{

LvlPathSpecific::LvlPathSpecific(std::vector<engine::TemplateRef> elementToTest, bool debugModeActive)
    : m_ElementToTest(std::move(elementToTest)), m_DebugModeActive(debugModeActive)
{
}

Level& LvlPathSpecific::DefineLevelContent()
{
    auto pool = std::make_shared<LevelElement>();
    // Copied, not moved, so a later call can build the same pool again.
    pool->PathElements = m_ElementToTest;
    auto premade = std::make_shared<PremadeLevel>();
    premade->m_LevelElement =
        engine::RecordRef<LevelElement>(std::shared_ptr<const LevelElement>(std::move(pool)));
    SetPremadeLevel(std::move(premade));
    MarkLevelContentInit();
    SetDebugMode(m_DebugModeActive);
    return *this;
}

} // namespace course
