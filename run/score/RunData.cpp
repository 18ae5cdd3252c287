/*
 * Turns a record into labelled text; the arguments fill the placeholders by position, so both must
 * keep the same order.
 */
#include "run/score/RunData.h"

#include <fmt/format.h>

namespace run
{

std::string RunData::ToString() const
{
    return fmt::format(
        "Destroy chisel {}\nDestroy Spiral {}\nCoins collected {}\nWall destroy {}\nSaw destroy "
        "{}\nScore {}\n",
        NbDestroyedWithChisel, NbDestroyedWithSpiral, NbCoinsCollected, NbWallDestroyed, NbSawDestroyed,
        Score);
}

} // namespace run
