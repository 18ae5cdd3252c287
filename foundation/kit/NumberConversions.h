#pragma once

#include <cmath>
#include <limits>

namespace foundation
{

// floor(value) as an int, defined for every input: NaN gives 0, values beyond the int range give its ends.
inline int FloorToIntSaturated(double value)
{
    if (std::isnan(value))
        return 0;
    const double floored = std::floor(value);
    if (floored <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (floored >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(floored);
}

} // namespace foundation
