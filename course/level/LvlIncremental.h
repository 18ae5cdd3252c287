#pragma once

#include "course/level/Level.h"
#include "course/level/LevelElementUnlockProgress.h"

#include <functional>
#include <memory>

namespace course
{

// A level whose pool grows with the player's obstacle-unlock upgrade: an element is drawn only once every
// type it counts as has unlocked (LevelElementUnlockProgress). It initialises while its content is defined,
// so a forced first element set afterwards is never handed out.
class LvlIncremental : public Level
{
public:
    // The player's obstacle-unlock upgrade level (IncrementalManager::GetLevel(UNLOCK_OBSTACLES)), read at
    // each DefineLevelContent.
    using UnlockLevelSource = std::function<int()>;

    // `progressElement` may be null (the level then has no content); `unlockObstaclesLevel` must be callable.
    LvlIncremental(std::shared_ptr<const LevelElementUnlockProgress> progressElement,
                   UnlockLevelSource unlockObstaclesLevel);

    // First call: the progress's pool becomes the content, every type is rejected, then the types unlocked at
    // the upgrade level or below are authorised. Later calls authorise the types unlocked exactly at the
    // current upgrade level.
    Level& DefineLevelContent() override;

private:
    void DefineFirstContent(int unlockLevel);

    std::shared_ptr<const LevelElementUnlockProgress> m_ProgressElement;
    UnlockLevelSource m_UnlockObstaclesLevel;
};

} // namespace course
