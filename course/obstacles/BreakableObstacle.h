#pragma once

#include "run/breaking/IBreakable.h"

namespace course
{

// The part of IBreakable the obstacles share: a resistance each one sets once, when it is created, and no
// breaker that forces it (an obstacle that has one overrides IsForceBreaker).
class BreakableObstacle : public run::IBreakable
{
public:
    int Resistance() const override { return m_Resistance; }
    void SetResistance(int resistance) override { m_Resistance = resistance; }
    bool IsForceBreaker(const run::Breaker&) const override { return false; }

private:
    int m_Resistance = 0;
};

} // namespace course
