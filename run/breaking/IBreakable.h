#pragma once

#include "engine/core/TypeInfo.h"

namespace run
{

class Breaker;

// The contract of anything a breaker can smash: walls, saws, glass, targets, the boss, a roll still held by
// the chisel. Implemented by scene components (list it with `type.Implements<IBreakable>()`). The breakable
// never compares strengths: the breaker decides with Breaker::CanBreak / Breaker::TryBreak.
class IBreakable
{
    ENGINE_INTERFACE(IBreakable)
public:
    virtual ~IBreakable() = default;

    // The strength a breaker needs to break this object. Set once by the object itself when it is created.
    virtual int Resistance() const = 0;
    virtual void SetResistance(int resistance) = 0;

    // The object breaks. When its break counts, it raises Breaker::OnBreak(breaker, itself); whether a second
    // call raises again is the object's own choice.
    virtual void Break(Breaker& breaker) = 0;

    // True when this breaker breaks the object whatever its strength.
    virtual bool IsForceBreaker(const Breaker& breaker) const = 0;
};

} // namespace run
