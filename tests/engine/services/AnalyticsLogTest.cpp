/*
 * Records analytics entries and checks both the lines kept in memory and the JSON lines file they
 * are appended to. The two differ on purpose after ResetForTests, which empties the memory and
 * leaves the file alone. The file is therefore read back separately, either parsed or as raw text.
 */
#include "engine/services/AnalyticsLog.h"

#include "tests/engine/services/ServicesFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine
{
namespace
{

using Json = nlohmann::ordered_json;

class AnalyticsLogTest : public testing::ServicesFixture
{
protected:
    // The ordered JSON type keeps keys as they stand in the line, so the result shows the written
    // order and not an alphabetical one.
    static std::vector<std::string> Keys(const Json& line)
    {
        std::vector<std::string> keys;
        for (const auto& [key, value] : line.items())
            keys.push_back(key);
        return keys;
    }
};

TEST_F(AnalyticsLogTest, EachRecordIsOneLineWithItsKeysInSchemaOrderAndUnsetOnesLeftOut)
{
    RunFrames(3);
    // The keys are added in reverse alphabetical order, so any sorting on the way to the file
    // would show.
    Json properties = Json::object();
    properties["z_first"] = 1;
    properties["a_second"] = "two";
    AnalyticsLog::Record({.kind = "custom",
                          .name = "main_view",
                          .properties = properties,
                          .providers = std::vector<std::string>{"Kesslyn"},
                          .type = "custom"});
    AnalyticsLog::Record({.kind = "game_finished", .status = "complete", .score = 12.5});

    const std::vector<Json> lines = DataLines("analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Keys(lines[0]),
              (std::vector<std::string>{"kind", "name", "properties", "providers", "type", "frame", "time"}));
    EXPECT_EQ(Keys(lines[0]["properties"]), (std::vector<std::string>{"z_first", "a_second"}));
    // Taken from the three frames run at the start of the test.
    EXPECT_EQ(lines[0]["frame"], 3);
    EXPECT_EQ(lines[0]["time"], "2026-01-01T12:00:00.000Z");
    EXPECT_EQ(Keys(lines[1]), (std::vector<std::string>{"kind", "status", "score", "frame", "time"}));
    EXPECT_EQ(lines[1]["score"], 12.5);
    EXPECT_EQ(AnalyticsLog::Lines(), lines);
    EXPECT_EQ(AnalyticsLog::LinesOfKind("custom").size(), 1u);
}

TEST_F(AnalyticsLogTest, TheFileGrowsAcrossProcesses)
{
    AnalyticsLog::Record({.kind = "session_started"});
    // Stands in for a new process: the count starts again from zero, while the next record is
    // added to the existing file.
    AnalyticsLog::ResetForTests();
    AnalyticsLog::Record({.kind = "session_started"});
    EXPECT_EQ(AnalyticsLog::Count(), 1u);
    EXPECT_EQ(DataLines("analytics.jsonl").size(), 2u);
}

TEST_F(AnalyticsLogTest, AnAppendAfterATornLastLineStartsOnANewLine)
{
    // The second line has no newline at its end, as after a write cut short. Appending directly
    // would join the new record to it and spoil both.
    PlaceFile(DataFolder() / "analytics.jsonl", "{\"kind\":\"session_started\"}\n{\"kind\":\"sess");

    AnalyticsLog::Record({.kind = "game_started"});

    // Read as plain text, because the torn line is not valid JSON.
    std::vector<std::string> lines;
    std::ifstream in(DataFolder() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    // The torn text is kept as it was, neither repaired nor removed.
    EXPECT_EQ(lines[1], "{\"kind\":\"sess");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["kind"], "game_started");
}

} // namespace
} // namespace engine
