#pragma once

#include "course/level/LevelElement.h"
#include "course/level/LevelType.h"
#include "course/path/PathElementType.h"
#include "engine/core/RecordRef.h"
#include "engine/core/TypeInfo.h"

#include <vector>

namespace course
{

// The content of incremental levels (a data asset, shared and read-only): one element pool, and the
// obstacle-unlock upgrade level at which each path-element type unlocks.
class LevelElementUnlockProgress
{
    ENGINE_ROOT_TYPE(LevelElementUnlockProgress)
public:
    virtual ~LevelElementUnlockProgress() = default;

    engine::RecordRef<LevelElement> levelElement; // the pool; empty for none
    std::vector<LevelType> Levels;                // unlock entries, in authored order

    // The types of the entries whose levelNumber is exactly `levelNumber`, in array order (duplicates kept).
    std::vector<PathElementType> GetLevelTypes(int levelNumber) const;
    // The types of the entries whose levelNumber is `levelNumber` or less, in array order (duplicates kept).
    std::vector<PathElementType> GetAllLevelTypes(int levelNumber) const;
};

} // namespace course
