/*
 * Turns a state into its text by table lookup.
 */
#include "run/flow/GameState.h"

#include <array>

namespace run
{

std::string_view GameStateName(GameState state)
{
    // Ordered by enum value: PLAY is 3, so it stands fourth.
    static constexpr std::array<std::string_view, 11> kNames = {"START",  "MAINMENU", "IDLE",         "PLAY",
                                                                "WIN",    "LOSE",     "SCRAPE_AGAIN", "SHOP",
                                                                "FINISH", "WOF2D",    "ENERGYUSED"};
    // A negative state wraps to a huge index and gives UNKNOWN.
    const auto index = static_cast<size_t>(state);
    return index < kNames.size() ? kNames[index] : std::string_view("UNKNOWN");
}

} // namespace run
