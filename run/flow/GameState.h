#pragma once

#include <cstdint>
#include <string_view>

namespace run
{

// The application's states, from the first frame of the main scene to the menus, the run and its results.
enum class GameState : int32_t
{
    START = 0,        // initial state of a launch; nothing enters it again
    MAINMENU = 1,     // the main menu is being reopened after the energy-used screen
    IDLE = 2,         // the main menu of a level, the path built and the chisel waiting
    PLAY = 3,         // a run is under way
    WIN = 4,          // the run is won; the victory screen is up
    LOSE = 5,         // the run is lost; the defeat screen is up
    SCRAPE_AGAIN = 6, // the scrape-again offer after a finish-line loot box
    SHOP = 7,         // the shop is open
    FINISH = 8,       // the chisel has crossed the finish line
    WOF2D = 9,        // the wheel of fortune is open
    ENERGYUSED = 10,  // the energy-used screen is up
};

// The state's name as the enumeration writes it ("PLAY"), for logs and reports.
std::string_view GameStateName(GameState state);

} // namespace run
