/*
 * Ties a level's goal event to the finish line. The constructor subscribes to the event, each
 * raise calls OnGoalReached, and an active mode then appends the finish line to the level
 * manager's current path. A mode starts inactive, so ActivateGoalListener(true) must come before
 * the goal does.
 */
#include "course/level/LevelMode.h"

#include "course/level/LevelManagerScript.h"
#include "course/path/PathScript.h"
#include "engine/base/Assert.h"

namespace course
{

LevelMode::LevelMode(int startLevelIndex, int frequency, engine::Event<>* goalEvent)
    : m_StartLevelIndex(startLevelIndex), m_Frequency(frequency), m_GoalEvent(goalEvent),
      m_Self(std::make_shared<LevelMode*>(this))
{
    ENGINE_ASSERT(m_GoalEvent, "a level mode needs its goal event");
    m_GoalToken = m_GoalEvent->Subscribe(
        [self = std::weak_ptr<LevelMode*>(m_Self)]
        {
            if (std::shared_ptr<LevelMode*> mode = self.lock())
                (*mode)->OnGoalReached();
        });
}

LevelMode::~LevelMode()
{
    m_Self.reset();
    if (m_GoalEvent)
        m_GoalEvent->Unsubscribe(m_GoalToken);
}

bool LevelMode::IsCurrentMode(int levelIndex) const
{
    if (levelIndex < m_StartLevelIndex)
        return false;
    if (m_Frequency == 0)
        return levelIndex == m_StartLevelIndex;
    if (m_Frequency == -1)
        return true;
    // With start 5 and frequency 5, level 10 gives 5 % 5 = 0 and matches, while level 12 gives 7 %
    // 5 = 2 and does not.
    return (levelIndex - m_StartLevelIndex) % m_Frequency == 0;
}

LevelMode& LevelMode::ActivateGoalListener(bool active)
{
    m_IsActive = active;
    return *this;
}

void LevelMode::OnGoalReached()
{
    if (!m_IsActive)
        return;
    // Cleared before the append, so a goal raised again while the path is changing cannot add a
    // second finish line.
    m_IsActive = false;
    AppendFinishLine(ComingFrom::BOTTOM, kFinishLineMoveSeconds, kFinishLineMoveSeconds, 0.0f, 0.0f);
}

void LevelMode::AppendFinishLine(ComingFrom side, float elementTime, float offsetTime, float offsetDelay,
                                 float elementDelay)
{
    const LevelManagerScript* manager = LevelManagerScript::Instance();
    if (PathScript* path = manager ? manager->CurrentPath() : nullptr)
        path->AddFinishLine(side, elementTime, offsetTime, offsetDelay, elementDelay);
}

} // namespace course
