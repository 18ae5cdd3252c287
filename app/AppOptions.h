#pragma once

#include "engine/core/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app
{

// The process's exit codes.
constexpr int kExitSuccess = 0;
// The run could not start (no scene, a bad input script) or a file it was asked to write was not written.
constexpr int kExitRunFailed = 1;
// The command line was refused; the message is on stderr.
constexpr int kExitBadCommandLine = 2;

// What the command line asks of a run. Defaults give a headless run of 10 seconds.
struct AppOptions
{
    bool headless = false;
    std::optional<int64_t> frames; // stop after this many frames
    std::optional<double> seconds; // stop after this much unscaled time
    uint32_t seed = 1;             // the shared random source's seed
    std::string dataDir;           // the player's data folder; empty: the XDG data folder
    std::string assetsDir;         // the asset folder; empty: the installed or source-tree assets
    std::string inputScript;       // a scripted input timeline (docs/input-script.md)
    std::string logLevel = "warning";
    std::string reportPath; // a JSON report written at exit
    std::string now;        // the wall clock's start instant (ISO 8601, UTC) in headless runs
    std::string language;   // overrides the system language
    bool debug = false;
    double frameStep = 1.0 / 60.0; // seconds per headless frame; the clocks count at most 1/3 s of it
    std::string remoteConfig;      // a services file over the asset and data-folder ones (cohort, items, ads)
    std::optional<std::string> cohort; // the A/B cohort name over every file
    std::string screenshot;            // writes the last frame to this PNG (offscreen when headless)
    bool autoplay = false;             // the scripted player plays (docs/autoplay.md)
    std::optional<int> autoplayLevels; // with autoplay: quit after this many level outcomes (WIN or LOSE)
};

// Reads `--now`: an ISO 8601 instant whose UTC date lies in 0100-01-01 .. 9998-12-31, the range the date
// conversions support with a year to spare for the run's frames. False, `utc` untouched, otherwise.
bool ParseStartInstant(std::string_view text, engine::DateTime& utc);

// Parses the command line. Returns an exit code when the run should end at once (help, version, or a bad
// option, which is reported on stderr), nothing to go on.
std::optional<int> ParseOptions(int argc, char** argv, AppOptions& options);

} // namespace app
