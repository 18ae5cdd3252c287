#pragma once

#include "engine/core/TemplateRef.h"
#include "engine/core/TypeInfo.h"

#include <vector>

namespace course
{

// An element pool: the path-element templates a level may draw from (a data asset, shared and read-only).
class LevelElement
{
    ENGINE_ROOT_TYPE(LevelElement)
public:
    virtual ~LevelElement() = default;

    std::vector<engine::TemplateRef> PathElements; // in authored order; may hold one template several times
};

} // namespace course
