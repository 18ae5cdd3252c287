/*
 * Settles a contest by strength or by the breakable's own exception, and calls Break only on a
 * win.
 */
#include "run/breaking/Breaker.h"

#include "run/breaking/IBreakable.h"

namespace run
{

ENGINE_REGISTER_TYPE(Breaker, "run.Breaker") {}

// A pure virtual destructor still needs a body, because derived destructors call it.
Breaker::~Breaker() = default;

bool Breaker::CanBreak(const IBreakable& breakable) const
{
    return m_Strength >= breakable.Resistance() || breakable.IsForceBreaker(*this);
}

bool Breaker::TryBreak(IBreakable& breakable)
{
    if (!CanBreak(breakable))
        return false;
    breakable.Break(*this);
    return true;
}

} // namespace run
