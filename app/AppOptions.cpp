/*
 * Builds the command line parser, ties each option to a field of AppOptions, and checks the values
 * before anything else of the run starts. A validator gets the raw text and returns an empty
 * string to accept it, or the message to show. ParseStartInstant serves twice: as the check of
 * --now here and as the conversion at boot, so a text that passes here also parses there.
 * ParseOptions ends in an exit code or in nullopt, which lets the run go on.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#ifndef CHISELRUN_VERSION
#define CHISELRUN_VERSION "0"
#endif

namespace app
{
namespace
{
// 100 million frames last about 19 days at 1/60 s and a year at the capped 1/3 s, which the --now range
// leaves room for.
constexpr int64_t kMaxFrames = 100'000'000;
constexpr double kMinSeconds = 0.001;
constexpr double kMaxSeconds = 1'000'000;
// Below this a frame would add nothing to a clock that has run for a while.
constexpr double kMinFrameStep = 0.0001;
// Must stay within int: the check reads the text as int64_t, but the value is stored in an
// optional int.
constexpr int64_t kMaxAutoplayLevels = 10'000;
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9998;

// True when the whole of `text` is a number of type T.
template <typename T> bool ReadNumber(const std::string& text, T& value)
{
    // from_chars stops at the first character that does not fit, so "12x" reads 12 with `stop` on
    // the x and is refused. An empty text, a leading space or plus sign, and a value too large for
    // T are refused too.
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

CLI::Validator WholeNumberFrom1To(int64_t highest, std::string expected)
{
    // The bounds and the message are captured by value because the validator outlives this call.
    // With `highest` 10000, "0", "10001" and "1e3" all give the message; the last stops at the e.
    return {[highest, expected](const std::string& text)
            {
                int64_t value = 0;
                return ReadNumber(text, value) && value >= 1 && value <= highest ? std::string() : expected;
            },
            ""};
}

CLI::Validator FiniteNumberIn(double lowest, double highest, std::string expected)
{
    return {[lowest, highest, expected](const std::string& text)
            {
                double value = 0;
                // from_chars also reads "inf" and "nan" as doubles; neither may reach the clocks.
                const bool valid =
                    ReadNumber(text, value) && std::isfinite(value) && value >= lowest && value <= highest;
                return valid ? std::string() : expected;
            },
            ""};
}

bool EndsWithPng(std::string path)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold in a non-ASCII path.
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The ending alone is no file name: ".png" has 4 characters and is refused, while "a.PNG"
    // passes.
    return path.size() > 4 && path.ends_with(".png");
}

const CLI::Validator kStartInstant{
    [](const std::string& text)
    {
        // Only the verdict is used here; the option keeps its text, which Game::ConfigureClocks
        // parses again.
        engine::DateTime utc;
        return ParseStartInstant(text, utc) ? std::string()
                                            : "expected an ISO 8601 date from 0100-01-01 to 9998-12-31, "
                                              "such as 2026-01-01T12:00:00Z";
    },
    ""};

const CLI::Validator kPngPath{[](const std::string& path)
                              {
                                  return EndsWithPng(path) ? std::string()
                                                           : "only PNG images are written: give a file name "
                                                             "ending in .png";
                              },
                              ""};
} // namespace

bool ParseStartInstant(std::string_view text, engine::DateTime& utc)
{
    engine::DateTime parsed;
    if (!engine::DateTime::TryParseIso8601(text, parsed))
        return false;
    // Convert before checking the year, since an offset can carry the instant over a year's end:
    // 9998-12-31T23:30:00-01:00 is 9999-01-01T00:30:00Z and is refused.
    parsed = parsed.ToUniversalTime();
    if (parsed.Year() < kFirstYear || parsed.Year() > kLastYear)
        return false;
    utc = parsed;
    return true;
}

// The options are bound by reference, so a field whose option is not given keeps its default.
// After an exit code, `options` may be partly filled.
std::optional<int> ParseOptions(int argc, char** argv, AppOptions& options)
{
    CLI::App cli{"chiselrun: a chisel runs along a wooden track; hold to dig, release to throw the roll."};
    bool version = false;
    cli.add_flag("--headless", options.headless,
                 "run without a window: null renderer and audio, fixed frame step");
    // The handle is kept so that --seconds can exclude this option: a run has one limit or the
    // other, and giving both is refused.
    CLI::Option* frames = cli.add_option("--frames", options.frames, "stop after N frames (1 to 100000000)")
                              ->check(WholeNumberFrom1To(kMaxFrames, "expected a whole number of frames "
                                                                     "from 1 to 100000000"));
    cli.add_option("--seconds", options.seconds, "stop after S seconds of unscaled time (0.001 to 1000000)")
        ->check(
            FiniteNumberIn(kMinSeconds, kMaxSeconds, "expected a number of seconds from 0.001 to 1000000"))
        ->excludes(frames);
    cli.add_option("--seed", options.seed, "seed of the random source (default 1)");
    cli.add_option("--data-dir", options.dataDir, "the player's data folder (default: the XDG data folder)");
    cli.add_option("--assets", options.assetsDir,
                   "the asset folder (default: the installed or source assets)");
    // Only the file's existence is checked here; its content is read at boot, where a bad script
    // ends the run with kExitRunFailed.
    CLI::Option* input =
        cli.add_option("--input", options.inputScript, "play a scripted input timeline (JSON)")
            ->check(CLI::ExistingFile);
    // A script and the scripted player each set the input source, and the later one would replace
    // the earlier, so the two are refused together.
    CLI::Option* autoplay =
        cli.add_flag(
               "--autoplay", options.autoplay,
               "the scripted player plays: it starts the run, digs, throws and steers (docs/autoplay.md)")
            ->excludes(input);
    cli.add_option("--autoplay-levels", options.autoplayLevels,
                   "with --autoplay: quit after N levels are won or lost (1 to 10000)")
        ->check(WholeNumberFrom1To(kMaxAutoplayLevels, "expected a whole number of levels from 1 to 10000"))
        ->needs(autoplay);
    cli.add_option("--log-level", options.logLevel, "info, warning, error or off (default warning)")
        ->check(CLI::IsMember({"info", "warning", "error", "off"}));
    cli.add_option("--report", options.reportPath, "write a JSON report of the run at exit");
    cli.add_option("--now", options.now,
                   "headless wall clock start, ISO 8601 UTC from 0100-01-01 to 9998-12-31 (default "
                   "2026-01-01T12:00:00Z)")
        ->check(kStartInstant);
    cli.add_option("--language", options.language, "language instead of the system's (en, fr, French...)");
    cli.add_flag("--debug", options.debug, "behave as a debug build");
    // No upper bound beyond a finite double is needed, because Game::PlayFrames takes the smaller
    // of this and the clock's cap: a step of 5 counts as 1/3 s.
    cli.add_option("--frame-step", options.frameStep,
                   "seconds per headless frame, at least 0.0001 (default 1/60); a frame counts at most 1/3 s "
                   "on every clock")
        ->check(FiniteNumberIn(kMinFrameStep, std::numeric_limits<double>::max(),
                               "expected a number of seconds of at least 0.0001"));
    cli.add_option("--remote-config", options.remoteConfig,
                   "services file: cohort, remote configuration items, ad availability (docs/services.md)")
        ->check(CLI::ExistingFile);
    cli.add_option("--cohort", options.cohort, "the A/B cohort name");
    cli.add_option("--screenshot", options.screenshot,
                   "write the last frame to a .png file (offscreen when headless)")
        ->check(kPngPath);
    cli.add_flag("--version", version, "print the version and exit");
    try
    {
        cli.parse(argc, argv);
    }
    catch (const CLI::ParseError& error)
    {
        // CLI11 reports --help as a ParseError too, with exit code 0. Its other codes are folded
        // into kExitBadCommandLine.
        return cli.exit(error) == 0 ? kExitSuccess : kExitBadCommandLine;
    }
    // Looked at only after a full parse, so a bad option next to --version is still refused.
    if (version)
    {
        std::printf("chiselrun %s\n", CHISELRUN_VERSION);
        return kExitSuccess;
    }
    return std::nullopt;
}

} // namespace app
