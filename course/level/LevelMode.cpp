#include "course/level/LevelMode.h"

#include "engine/base/Assert.h"

namespace course
{

LevelMode::LevelMode(int startLevelIndex, int frequency, engine::Event<>* goalEvent,
                     const LevelModeLinks& links)
    : m_StartLevelIndex(startLevelIndex), m_Frequency(frequency), m_AddFinishLine(links.AddFinishLine),
      m_GoalEvent(goalEvent), m_Self(std::make_shared<LevelMode*>(this))
{
    ENGINE_ASSERT(m_GoalEvent, "a level mode needs its goal event");
    ENGINE_ASSERT(m_AddFinishLine, "a level mode needs a way to append the finish line");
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
    m_IsActive = false;
    m_AddFinishLine(ComingFrom::BOTTOM, kFinishLineMoveSeconds, kFinishLineMoveSeconds, 0.0f, 0.0f);
}

} // namespace course
