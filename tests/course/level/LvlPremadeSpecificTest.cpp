/*
 * Checks how a level picks its premade content from a list of records by matching their
 * LevelCount. Each record points to a pool with a single element of the same name, so the name of
 * the element handed out tells which record was chosen.
 */
#include "course/level/LvlPremadeSpecific.h"

#include "engine/core/Log.h"
#include "tests/course/level/CourseFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace course::testing
{
namespace
{

AssetFile SpecificAsset(const std::string& name, int levelCount)
{
    // For "First" and 4 this yields LevelCount 4 and the pool path data/course/PoolFirst. The path
    // has no .json, though the pool is installed with it; the reference resolves either spelling.
    return RecordAsset("data/course/" + name + ".json", "course.SpecificPremadeLevel",
                       R"({"LevelCount": )" + std::to_string(levelCount) +
                           R"(, "m_LevelElement": {"record": "data/course/Pool)" + name + R"("}})");
}

class LvlPremadeSpecificTest : public CourseFixture
{
protected:
    void SetUp() override
    {
        CourseFixture::SetUp();
        std::vector<AssetFile> files;
        for (const char* name : {"First", "Second", "Endless"})
        {
            files.push_back(ElementAsset(name));
            files.push_back(PoolAsset(std::string("data/course/Pool") + name + ".json", {name}));
        }
        files.push_back(SpecificAsset("First", 4));
        files.push_back(SpecificAsset("Second", 4));
        files.push_back(SpecificAsset("Endless", -1));
        InstallAssets(std::move(files));
    }
    // The LevelCounts in list order are 4, -1, 4. The two matches for 4 are not neighbours, so the
    // result depends on the search covering the whole list.
    const std::vector<engine::RecordRef<SpecificPremadeLevel>> specificPremades = {
        engine::RecordRef<SpecificPremadeLevel>("data/course/First.json"),
        engine::RecordRef<SpecificPremadeLevel>("data/course/Endless.json"),
        engine::RecordRef<SpecificPremadeLevel>("data/course/Second.json")};
};

TEST_F(LvlPremadeSpecificTest, TheLastEntryForTheLevelCountIsTheContent)
{
    LvlPremadeSpecific level(specificPremades, 4);
    level.DefineLevelContent();
    EXPECT_EQ(NameOf(level.GetPathElement()), "Second");

    // -1 is looked up like any other count and matches its own entry only.
    LvlPremadeSpecific endless(specificPremades, -1);
    endless.DefineLevelContent();
    EXPECT_EQ(NameOf(endless.GetPathElement()), "Endless");
}

TEST_F(LvlPremadeSpecificTest, WithoutAnEntryForTheLevelCountTheLevelHasNoContentAndSaysSo)
{
    engine::LogCapture capture;
    LvlPremadeSpecific level(specificPremades, 7);
    level.DefineLevelContent();
    // The content counts as defined even though no record matched, so callers must check
    // GetPremadeLevel for null.
    EXPECT_TRUE(level.IsLevelContentInit());
    EXPECT_EQ(level.GetPremadeLevel(), nullptr);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "no specific premade level has LevelCount 7"), 1);
}

} // namespace
} // namespace course::testing
