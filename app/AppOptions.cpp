#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#ifndef CHISELRUN_VERSION
#define CHISELRUN_VERSION "0"
#endif

namespace app
{

std::optional<int> ParseOptions(int argc, char** argv, AppOptions& options)
{
    CLI::App cli{"chiselrun: a chisel runs along a wooden track; hold to dig, release to throw the roll."};
    bool version = false;
    cli.add_flag("--headless", options.headless,
                 "run without a window: null renderer and audio, fixed frame step");
    cli.add_option("--frames", options.frames, "stop after N frames")->check(CLI::PositiveNumber);
    cli.add_option("--seconds", options.seconds, "stop after S seconds of unscaled time")
        ->check(CLI::PositiveNumber);
    cli.add_option("--seed", options.seed, "seed of the random source (default 1)");
    cli.add_option("--data-dir", options.dataDir, "the player's data folder (default: the XDG data folder)");
    cli.add_option("--assets", options.assetsDir,
                   "the asset folder (default: the installed or source assets)");
    cli.add_option("--input", options.inputScript, "play a scripted input timeline (JSON)");
    cli.add_option("--log-level", options.logLevel, "info, warning, error or off (default warning)")
        ->check(CLI::IsMember({"info", "warning", "error", "off"}));
    cli.add_option("--report", options.reportPath, "write a JSON report of the run at exit");
    cli.add_option("--now", options.now,
                   "headless wall clock start, ISO 8601 UTC (default 2026-01-01T12:00:00Z)");
    cli.add_option("--language", options.language, "language instead of the system's (en, fr, French...)");
    cli.add_flag("--debug", options.debug, "behave as a debug build");
    cli.add_option("--frame-step", options.frameStep, "seconds per headless frame (default 1/60)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--remote-config", options.remoteConfig,
                   "services file: cohort, remote configuration items, ad availability (docs/services.md)");
    cli.add_option("--cohort", options.cohort, "the A/B cohort name");
    cli.add_option("--screenshot", options.screenshot,
                   "write the last frame to a PNG (offscreen when headless)");
    cli.add_flag("--version", version, "print the version and exit");
    try
    {
        cli.parse(argc, argv);
    }
    catch (const CLI::ParseError& error)
    {
        return cli.exit(error);
    }
    if (version)
    {
        std::printf("chiselrun %s\n", CHISELRUN_VERSION);
        return 0;
    }
    return std::nullopt;
}

} // namespace app
