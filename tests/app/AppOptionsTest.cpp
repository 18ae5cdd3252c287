/*
 * Checks the command line parser from the outside: each test hands Parse a list of arguments and
 * looks at the exit code, the printed text and the options filled in. An empty exit code means the
 * run may go on, so tests of accepted values assert that before they read any option. The fixture
 * supplies a real folder and a real file for the options that take a path. The start-time parser
 * is also tested directly, without a command line.
 */
#include "app/AppOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace app
{
namespace
{

struct Parsed
{
    std::optional<int> exitCode; // nothing: the run goes on
    std::string errors;          // what the parser printed on stderr
    AppOptions options;
};

// Runs the parser as a process start would, with a program name in front, and gathers its result,
// its stderr text and the options in one value.
Parsed Parse(std::vector<std::string> arguments)
{
    // The name goes in before the pointers below are taken, because inserting moves the strings
    // and would leave earlier pointers dangling.
    arguments.insert(arguments.begin(), "chiselrun");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    Parsed parsed;
    ::testing::internal::CaptureStderr();
    // The argv pointers refer to the characters of `arguments`, which lives until the function
    // returns, so the parser may read them throughout this call.
    parsed.exitCode = ParseOptions(static_cast<int>(argv.size()), argv.data(), parsed.options);
    parsed.errors = ::testing::internal::GetCapturedStderr();
    return parsed;
}

class AppOptionsTest : public ::testing::Test
{
protected:
    // Runs before each fixture test. Both steps can be repeated over what an earlier run left: an
    // existing folder is accepted and the file is written anew. Nothing is put in the folder,
    // which is why "missing.json" inside it serves as a path that does not exist.
    void SetUp() override
    {
        std::filesystem::create_directories(m_Folder);
        std::ofstream(m_File) << "{}";
    }

    const std::string m_Folder = ::testing::TempDir() + "app-options-folder";
    const std::string m_File = ::testing::TempDir() + "app-options-file.json";
};

TEST_F(AppOptionsTest, ValuesThatWouldAbortOrHangTheRunAreRefusedWithTheValidRange)
{
    // Each row breaks one rule. Some numbers are too big for their type rather than just out of
    // range: 99999999999999999999 exceeds 64 bits and 1e999 exceeds a double. NaN needs its own
    // rows because every ordered comparison with it is false, so a plain "less than the minimum"
    // test would let it through.
    const struct
    {
        std::vector<std::string> arguments;
        std::string message; // a part of the one message
    } cases[] = {
        {{"--frames", "0"}, "from 1 to 100000000"},
        {{"--frames", "99999999999999999999"}, "from 1 to 100000000"},
        {{"--frames", "1.5"}, "whole number"},
        {{"--seconds", "nan"}, "from 0.001 to 1000000"},
        {{"--seconds", "inf"}, "from 0.001 to 1000000"},
        {{"--seconds", "0"}, "from 0.001 to 1000000"},
        {{"--frame-step", "nan"}, "at least 0.0001"},
        {{"--frame-step", "1e999"}, "at least 0.0001"},
        {{"--frame-step", "0"}, "at least 0.0001"},
        {{"--now", "0050-06-01T00:00:00Z"}, "from 0100-01-01 to 9998-12-31"},
        {{"--now", "9999-12-31T00:00:00Z"}, "from 0100-01-01 to 9998-12-31"},
        {{"--now", "tomorrow"}, "from 0100-01-01 to 9998-12-31"},
        {{"--frames", "10", "--seconds", "2"}, "excludes"},
        {{"--screenshot", "frame.jpg"}, "ending in .png"},
        {{"--screenshot", ".png"}, "ending in .png"},
        {{"--input", m_Folder}, "directory"},
        {{"--input", m_Folder + "/missing.json"}, "does not exist"},
        {{"--remote-config", m_Folder}, "directory"},
        {{"--autoplay-levels", "3"}, "requires --autoplay"},
        {{"--autoplay", "--autoplay-levels", "0"}, "from 1 to 10000"},
        {{"--autoplay", "--autoplay-levels", "10001"}, "from 1 to 10000"},
        {{"--autoplay", "--autoplay-levels", "2.5"}, "whole number"},
        {{"--autoplay", "--input", m_File}, "excludes"},
    };
    for (const auto& testCase : cases)
    {
        // The trace names the first two arguments, so every row needs at least two. Rows that
        // share both, such as the two with "--autoplay --autoplay-levels", are told apart by the
        // printed errors.
        SCOPED_TRACE(testCase.arguments[0] + " " + testCase.arguments[1]);
        const Parsed parsed = Parse(testCase.arguments);
        EXPECT_EQ(parsed.exitCode, kExitBadCommandLine);
        EXPECT_NE(parsed.errors.find(testCase.message), std::string::npos) << parsed.errors;
        // The length limit keeps the answer to a short message; a full usage text printed along
        // with it would exceed 200 characters.
        EXPECT_LT(parsed.errors.size(), 200u) << parsed.errors;
    }
}

TEST_F(AppOptionsTest, ValuesAtTheEdgesOfTheRangesAreAccepted)
{
    // Upper and lower limits are themselves valid. "Frame.PNG" shows that the ending is compared
    // without regard to case, while the stored name keeps its spelling.
    const Parsed parsed =
        Parse({"--frames", "100000000", "--frame-step", "1e308", "--now", "0100-01-01T00:00:00Z",
               "--screenshot", "Frame.PNG", "--input", m_File, "--remote-config", m_File});
    ASSERT_EQ(parsed.exitCode, std::nullopt) << parsed.errors;
    EXPECT_EQ(parsed.options.frames, 100'000'000);
    EXPECT_EQ(parsed.options.frameStep, 1e308); // the clocks cap it
    EXPECT_EQ(parsed.options.screenshot, "Frame.PNG");

    // A separate parse, since --frames and --seconds exclude each other; it also covers the last
    // second of the latest accepted day.
    const Parsed seconds = Parse({"--seconds", "0.001", "--now", "9998-12-31T23:59:59Z"});
    ASSERT_EQ(seconds.exitCode, std::nullopt) << seconds.errors;
    EXPECT_EQ(seconds.options.seconds, 0.001);

    const Parsed levels = Parse({"--autoplay", "--autoplay-levels", "10000"});
    ASSERT_EQ(levels.exitCode, std::nullopt) << levels.errors;
    EXPECT_TRUE(levels.options.autoplay);
    EXPECT_EQ(levels.options.autoplayLevels, 10'000);
    // The options come in reverse order here: --autoplay-levels needs --autoplay somewhere on the
    // line, not before it.
    const Parsed oneLevel = Parse({"--autoplay-levels", "1", "--autoplay"});
    ASSERT_EQ(oneLevel.exitCode, std::nullopt) << oneLevel.errors;
    EXPECT_EQ(oneLevel.options.autoplayLevels, 1);
    EXPECT_FALSE(Parse({}).options.autoplay);
}

TEST_F(AppOptionsTest, HelpSaysTheFrameStepCapAndExitsZero)
{
    ::testing::internal::CaptureStdout();
    // Help is expected on stdout, so this test captures that stream around Parse, which itself
    // captures only stderr.
    const Parsed parsed = Parse({"--help"});
    const std::string help = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(parsed.exitCode, kExitSuccess);
    EXPECT_NE(help.find("at most 1/3 s"), std::string::npos) << help;
}

TEST(StartInstant, ReadsUtcWithinTheSupportedYears)
{
    engine::DateTime utc;
    ASSERT_TRUE(ParseStartInstant("2026-01-01T12:00:00Z", utc));
    EXPECT_EQ(utc, engine::DateTime(2026, 1, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc));
    EXPECT_EQ(utc.Kind(), engine::DateTimeKind::Utc);
    // One second before the earliest accepted year. The same `utc` is passed again on purpose:
    // still reading 2026 afterwards proves that a refused text leaves the output alone.
    EXPECT_FALSE(ParseStartInstant("0099-12-31T23:59:59Z", utc));
    EXPECT_EQ(utc.Year(), 2026); // untouched
}

} // namespace
} // namespace app
