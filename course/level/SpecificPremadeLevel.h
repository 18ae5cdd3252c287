#pragma once

#include "course/level/PremadeLevel.h"

namespace course
{

// A premade level for one level count, with its own finish line (a data asset, shared and read-only).
class SpecificPremadeLevel : public PremadeLevel
{
    ENGINE_TYPE(SpecificPremadeLevel, PremadeLevel)
public:
    int LevelCount = 0;             // the level count it is for (-1: the infinite continuation)
    engine::TemplateRef FinishLine; // empty: the zone's finish line
};

} // namespace course
