/*
 * Checks how a level picks its premade content by position, with level numbers starting at 1. Each
 * of the two records leads to a pool holding one distinct element, so the element's name reveals
 * the entry that was used.
 */
#include "course/level/LvlPremade.h"

#include "engine/core/Log.h"
#include "tests/course/level/CourseFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace course::testing
{
namespace
{

class LvlPremadeTest : public CourseFixture
{
protected:
    void SetUp() override
    {
        CourseFixture::SetUp();
        InstallAssets({ElementAsset("One"), ElementAsset("Two"),
                       PoolAsset("data/course/PoolOne.json", {"One"}),
                       PoolAsset("data/course/PoolTwo.json", {"Two"}),
                       RecordAsset("data/course/Level1.json", "course.PremadeLevel",
                                   R"({"m_LevelElement": {"record": "data/course/PoolOne.json"}})"),
                       RecordAsset("data/course/Level2.json", "course.PremadeLevel",
                                   R"({"m_LevelElement": {"record": "data/course/PoolTwo.json"}})")});
    }
    const std::vector<engine::RecordRef<PremadeLevel>> premadeLevels = {
        engine::RecordRef<PremadeLevel>("data/course/Level1.json"),
        engine::RecordRef<PremadeLevel>("data/course/Level2.json")};
};

TEST_F(LvlPremadeTest, LevelNUsesEntryNMinusOneOfTheList)
{
    LvlPremade level(premadeLevels, 2);
    // The definition returns the level itself, which allows calls to be chained.
    EXPECT_EQ(&level.DefineLevelContent(), &level);
    EXPECT_TRUE(level.IsLevelContentInit());
    // Level 2 reads index 1, Level2.json, whose pool PoolTwo holds only Two.
    EXPECT_EQ(NameOf(level.GetPathElement()), "Two");
}

TEST_F(LvlPremadeTest, ALevelOutsideTheListHasNoContentAndSaysSo)
{
    // These are the values just outside the two-entry list: 0 would give index -1, and 3 would
    // give index 2.
    for (int levelCount : {0, 3})
    {
        // A new capture for each level number keeps the count of 1 from including the previous
        // pass's error.
        engine::LogCapture capture;
        LvlPremade level(premadeLevels, levelCount);
        level.DefineLevelContent();
        EXPECT_EQ(level.GetPremadeLevel(), nullptr);
        EXPECT_EQ(capture.Count(engine::LogLevel::Error,
                                "no premade level for level " + std::to_string(levelCount)),
                  1);
    }
}

} // namespace
} // namespace course::testing
