/*
 * Passes the premade level received at construction to the base level as its content, then marks
 * that content initialised.
 */
#include "course/level/LvlPremadeInfinite.h"

namespace course
{

LvlPremadeInfinite::LvlPremadeInfinite(std::shared_ptr<const PremadeLevel> infinitePremadeLevel)
    : m_InfinitePremadeLevel(std::move(infinitePremadeLevel))
{
}

Level& LvlPremadeInfinite::DefineLevelContent()
{
    SetPremadeLevel(m_InfinitePremadeLevel);
    MarkLevelContentInit();
    return *this;
}

} // namespace course
