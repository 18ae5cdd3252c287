#pragma once

#include "course/path/ComingFrom.h"
#include "engine/core/Event.h"

#include <memory>

namespace course
{

// The goal rule of a level: for which level indices it applies, and, once its goal event comes while it is
// active, the end of the level: the finish line is appended to the path. The subclasses differ only in the
// goal they listen to (the level manager's OnLengthRecoveryCompleted, or the boss's death); other code reads
// the class (boss levels do not count the dug length, bonus levels use
// the bonus section and pay for digging).
//
// A mode listens to its goal event from construction to destruction; several modes may listen at once (the
// manager makes new ones at every choice), and only an active one acts. Not copyable. Main thread only.
class LevelMode
{
public:
    virtual ~LevelMode();
    LevelMode(const LevelMode&) = delete;
    LevelMode& operator=(const LevelMode&) = delete;

    // Below the start index: false. Frequency 0: only the start index; -1: every index from the start; n:
    // every n-th index from the start.
    bool IsCurrentMode(int levelIndex) const;
    // Sets whether the mode reacts to its goal; returns the mode itself.
    LevelMode& ActivateGoalListener(bool active);
    // When active: becomes inactive, then appends the finish line from BOTTOM, 0.25 s for the element's and
    // the offset moves, no delays. When inactive: nothing (a goal is acted on at most once per activation).
    void OnGoalReached();

    bool IsActive() const { return m_IsActive; }
    int StartLevelIndex() const { return m_StartLevelIndex; }
    int Frequency() const { return m_Frequency; }

protected:
    // `goalEvent` must not be null.
    LevelMode(int startLevelIndex, int frequency, engine::Event<>* goalEvent);

    // Appends the finish line to the level manager's current path (PathScript::AddFinishLine): the side it
    // slides in from, seconds for the element's move and the following elements' offset move, and the delays
    // before each. Nothing without a level manager or a path.
    virtual void AppendFinishLine(ComingFrom side, float elementTime, float offsetTime, float offsetDelay,
                                  float elementDelay);

private:
    static constexpr float kFinishLineMoveSeconds = 0.25f;

    int m_StartLevelIndex = 0;
    int m_Frequency = 0;
    bool m_IsActive = false;
    engine::Event<>* m_GoalEvent = nullptr;
    engine::EventToken m_GoalToken;
    // Reset at destruction, so that a raise already under way when the mode dies skips it.
    std::shared_ptr<LevelMode*> m_Self;
};

} // namespace course
