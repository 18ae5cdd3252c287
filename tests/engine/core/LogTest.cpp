/*
 * Checks that a capture keeps formatted messages by level, and that parsing a level name reports
 * an unknown name as a failure.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace engine
{

TEST(LogTest, CaptureSeesMessagesBelowThePrintLevel)
{
    LogCapture capture;
    Log::Info("loaded {} objects", 3);
    Log::Error("bad file {}", "a.json");
    EXPECT_EQ(capture.Texts(LogLevel::Info), std::vector<std::string>{"loaded 3 objects"});
    EXPECT_EQ(capture.Count(LogLevel::Error, "a.json"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0);
}

TEST(LogTest, ParsesLevelNames)
{
    LogLevel level = LogLevel::Info;
    EXPECT_TRUE(Log::ParseLevel("error", level));
    EXPECT_EQ(level, LogLevel::Error);
    // The variable still holds Error from the call above, so a failed parse that overwrote it
    // would show.
    EXPECT_FALSE(Log::ParseLevel("loud", level));
    EXPECT_EQ(level, LogLevel::Error);
}

} // namespace engine
