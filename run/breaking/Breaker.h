#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace run
{

class IBreakable;

// Abstract base of everything that smashes breakables: the chisel's front, a roll, the boxing glove, a
// pendulum's weight. Every breaker settles a contest with the one break rule below, and every break that
// counts is announced through the static OnBreak.
class Breaker : public engine::Component
{
    ENGINE_TYPE(Breaker, engine::Component)
public:
    // The breaker first, the broken object (a component implementing IBreakable) second.
    using OnScoreBreakEvent = engine::Event<Breaker&, engine::Component&>;

    // Raised by a breakable when its break counts; read by the score and the run statistics.
    static inline OnScoreBreakEvent OnBreak;

    ~Breaker() override = 0;

    // Breaking power; 0 until a derived breaker sets it.
    int Strength() const { return m_Strength; }
    void SetStrength(int strength) { m_Strength = strength; }

    // The break rule: this breaker breaks `breakable` when its Strength is at least the breakable's
    // Resistance (a tie breaks), or when the breakable answers IsForceBreaker for it.
    bool CanBreak(const IBreakable& breakable) const;

    // Applies the break rule: when this breaker wins, calls breakable.Break(*this) and returns true; a
    // breaker that loses leaves the breakable untouched and returns false.
    bool TryBreak(IBreakable& breakable);

private:
    int m_Strength = 0;
};

} // namespace run
