#pragma once

#include <nlohmann/json.hpp>

namespace run
{

// The state of the run for the `--report` file, read from the live managers: "state" (the GameState name),
// "level", "chiselX", "chiselZ" (the blade's world position), "chiselSpeed", "bladeDown", "lengthDug",
// "lengthToDig", "score", "coins", "keys", "pathElements" (live elements of the current path) and "outcome"
// ("WIN", "LOSE" or null while the run has none). A value whose manager is absent is null.
nlohmann::ordered_json RunReport();

} // namespace run
