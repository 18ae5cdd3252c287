#pragma once

#include "course/level/LevelElement.h"
#include "engine/core/RecordRef.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/TypeInfo.h"

#include <vector>

namespace course
{

// The content of a level (a data asset, shared and read-only): a forced sequence of path elements handed out
// first, then the random pool of an element list.
class PremadeLevel
{
    ENGINE_ROOT_TYPE(PremadeLevel)
public:
    virtual ~PremadeLevel() = default;

    std::vector<engine::TemplateRef> ForceOrderElements; // handed out first, in order; empty for none
    engine::RecordRef<LevelElement> m_LevelElement;      // the pool; empty for none
};

} // namespace course
