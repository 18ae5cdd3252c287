#pragma once

#include "engine/core/TypeInfo.h"

#include <vector>

namespace sdk
{

// Remote settings of the gradual-unlock ladder. The ladder's logic comes with the gradual-unlock feature; for
// now the record carries its keys and defaults.
class CurrencyConfig
{
    ENGINE_ROOT_TYPE(CurrencyConfig)
public:
    virtual ~CurrencyConfig() = default;
    bool operator==(const CurrencyConfig&) const = default;

    bool UseGradualUnlocks = false;
    std::vector<double> Prices = {500, 1000}; // rung prices in coins; extended at run time
};

} // namespace sdk
