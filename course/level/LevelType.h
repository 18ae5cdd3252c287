#pragma once

#include "course/path/PathElementType.h"
#include "engine/core/TypeInfo.h"

namespace course
{

// One entry of the unlock progression: the obstacle-unlock upgrade level at which a path-element type
// unlocks.
class LevelType
{
    ENGINE_ROOT_TYPE(LevelType)
public:
    virtual ~LevelType() = default;

    PathElementType pathElementType = PathElementType::SAW;
    int levelNumber = 0; // upgrade level; 0 and 1 are both open from the start (levels start at 1)
};

} // namespace course
