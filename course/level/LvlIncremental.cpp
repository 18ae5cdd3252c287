/*
 * Builds a level's content from the unlock progression and widens it on later calls. The first
 * DefineLevelContent sets the pool and the allowed types; the following ones keep that pool and
 * only authorise further types.
 */
#include "course/level/LvlIncremental.h"

#include "course/level/PremadeLevel.h"
#include "engine/base/Assert.h"
#include "engine/core/Log.h"

namespace course
{

LvlIncremental::LvlIncremental(std::shared_ptr<const LevelElementUnlockProgress> progressElement,
                               UnlockLevelSource unlockObstaclesLevel)
    : m_ProgressElement(std::move(progressElement)), m_UnlockObstaclesLevel(std::move(unlockObstaclesLevel))
{
    ENGINE_ASSERT(m_UnlockObstaclesLevel, "an incremental level needs the obstacle-unlock upgrade level");
}

Level& LvlIncremental::DefineLevelContent()
{
    const int unlockLevel = m_UnlockObstaclesLevel();
    if (!IsLevelContentInit())
        DefineFirstContent(unlockLevel);
    else if (m_ProgressElement)
        AuthorizeTypes(m_ProgressElement->GetLevelTypes(unlockLevel));
    return *this;
}

void LvlIncremental::DefineFirstContent(int unlockLevel)
{
    if (!m_ProgressElement)
        engine::Log::Error("Level content: the incremental level has no element-unlock progression");
    auto premade = std::make_shared<PremadeLevel>();
    if (m_ProgressElement)
        premade->m_LevelElement = m_ProgressElement->levelElement;
    SetPremadeLevel(std::move(premade));
    // Must come before the authorisation below: in the reverse order it would reject the types
    // just unlocked.
    RejectAllTypes();
    if (m_ProgressElement)
        AuthorizeTypes(m_ProgressElement->GetAllLevelTypes(unlockLevel));
    // Marked even without a progression, so later calls skip this method and the error is logged
    // once.
    MarkLevelContentInit();
}

} // namespace course
