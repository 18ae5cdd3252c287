#pragma once

#include <nlohmann/json.hpp>

namespace run
{

// The state of the run for the `--report` file, read from the live managers: "state" (the GameState name),
// "level", "chiselX", "chiselZ" (the blade's world position), "chiselSpeed", "bladeDown", "lengthDug",
// "lengthToDig", "score", "coins", "keys", "pathElements" (live elements of the current path) and "outcome"
// ("WIN", "LOSE" or null while the run has none); from the run recorder, counted over the launch:
// "rollsThrown", "largestRoll", "obstaclesBroken" and "levels" ([{"level": 1, "outcome": "WIN", "zone":
// "Workshop", "gameplays": ["FEVER"]}, ...]; "zone" is null without background zones).
// A value whose manager (or the recorder) is absent is null.
nlohmann::ordered_json RunReport();

} // namespace run
