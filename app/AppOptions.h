#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app
{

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
    double frameStep = 1.0 / 60.0; // seconds per headless frame
    std::string remoteConfig;      // a services file over the asset and data-folder ones (cohort, items, ads)
    std::optional<std::string> cohort; // the A/B cohort name over every file
    std::string screenshot;            // writes the last frame to this PNG (offscreen when headless)
};

// Parses the command line. Returns an exit code when the run should end at once (help, version, or a bad
// option, which is reported on stderr), nothing to go on.
std::optional<int> ParseOptions(int argc, char** argv, AppOptions& options);

} // namespace app
