#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/TypeInfo.h"

namespace sdk
{

// Remote settings of energy or lives, with the cached balance and refill clock. The refill logic and the
// saved balance come with the energy feature; for now the record carries its keys and defaults.
class EnergyConfig
{
    ENGINE_ROOT_TYPE(EnergyConfig)
public:
    virtual ~EnergyConfig() = default;
    bool operator==(const EnergyConfig&) const = default;

    bool UseEnergy = false;
    bool Lives = false;     // present energy as lives: only a lost run costs a unit
    int TimeTillRefill = 5; // minutes per refilled unit
    int MaxEnergy = 5;      // full balance

private:
    int _currentEnergy = -1;        // cached balance; -1: not read yet
    engine::DateTime _lastDateTime; // cached refill clock (UTC); the minimum date: none
};

} // namespace sdk
