#pragma once

#include <string>

namespace run
{

// The statistics of one span of the game, from one entry into IDLE to the next: the main-menu stay, the run
// that follows and its result screens. Every field starts at 0 / false.
class RunData
{
public:
    int NbDestroyedWithChisel = 0; // breaks whose breaker is the chisel
    int NbDestroyedWithSpiral = 0; // breaks whose breaker is a roll, held or thrown
    int NbCoinsCollected = 0;      // sum of the positive changes of the coin balance
    int NbWallDestroyed = 0;
    int NbSawDestroyed = 0;
    bool FeverUsed = false;    // the fever (or the boxing glove) has started
    int EndCoinsCollected = 0; // coins of the loot boxes opened on the finish line
    int LargestRoll = 0;       // longest roll reached, in whole length units
    int Score = 0;             // sum of the score gains
    int NbRollsCreated = 0;

    // For logs: the break, coin, wall, saw and score counts, one per line.
    std::string ToString() const;
};

} // namespace run
