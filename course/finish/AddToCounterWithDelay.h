#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace course
{

class BalanceScript;

// Added on the fly by the balance: adds ValueToAdd to its counter once `Delay` seconds have passed, then
// removes itself. Nothing is added when the balance is gone.
class AddToCounterWithDelay : public engine::Component
{
    ENGINE_TYPE(AddToCounterWithDelay, engine::Component)
public:
    engine::Handle<BalanceScript> Balance;
    int ValueToAdd = 0;
    float Delay = 0; // seconds left

protected:
    void Update() override;
};

} // namespace course
