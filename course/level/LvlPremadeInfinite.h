#pragma once

#include "course/level/Level.h"
#include "course/level/PremadeLevel.h"

#include <memory>

namespace course
{

// A level over the premade level used once the numbered premade levels have run out.
class LvlPremadeInfinite : public Level
{
public:
    // May be null: the level then has no premade content.
    explicit LvlPremadeInfinite(std::shared_ptr<const PremadeLevel> infinitePremadeLevel);

    Level& DefineLevelContent() override;

private:
    std::shared_ptr<const PremadeLevel> m_InfinitePremadeLevel;
};

} // namespace course
