/*
 * Exercises a level whose pool grows with the player's upgrade level. The fixture installs six
 * elements, a pool over them and a progression that ties each path type to a level number. Each
 * test builds a level and calls DefineLevelContent, which splits the pool into elements that may
 * be created and a stock held back. The fixture's upgradeLevel feeds the level through a callback,
 * so a test steers the split by setting it before a definition.
 */
#include "course/level/LvlIncremental.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "tests/course/level/CourseFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace course::testing
{
namespace
{

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

class LvlIncrementalTest : public CourseFixture
{
protected:
    void SetUp() override
    {
        CourseFixture::SetUp();
        // The progression names the pool by path, and three types get unlock numbers: SAW 0, WALL
        // 2, IRON 3. Untyped has no type at all, so nothing can lock it.
        InstallAssets({ElementAsset("Saw", {"SAW"}), ElementAsset("Wall", {"WALL"}),
                       ElementAsset("SawWall", {"SAW", "WALL"}), ElementAsset("Iron", {"IRON"}),
                       ElementAsset("SawIron", {"SAW", "IRON"}), ElementAsset("Untyped"),
                       PoolAsset("data/course/IncrementalPool.json",
                                 {"Saw", "Wall", "SawWall", "Iron", "SawIron", "Untyped"}),
                       RecordAsset("data/course/Unlocks.json", "course.LevelElementUnlockProgress",
                                   R"({"levelElement": {"record": "data/course/IncrementalPool.json"},
                                       "Levels": [{"pathElementType": "SAW", "levelNumber": 0},
                                                  {"pathElementType": "WALL", "levelNumber": 2},
                                                  {"pathElementType": "IRON", "levelNumber": 3}]})")});
    }
    LvlIncremental MakeLevel()
    {
        // The callback reads upgradeLevel when it is called, so a change made between two
        // definitions takes effect. It captures the fixture, which must outlive the level.
        return LvlIncremental(
            engine::Resources::LoadRecord<LevelElementUnlockProgress>("data/course/Unlocks"),
            [this] { return upgradeLevel; });
    }
    static std::set<std::string> Drawn(Level& level, int count)
    {
        // The set drops repeats and order, leaving only which elements turned up in the draws.
        const std::vector<std::string> names = Take(level, count);
        return {names.begin(), names.end()};
    }
    int upgradeLevel = 2;
};

TEST_F(LvlIncrementalTest, DrawsOnlyElementsWhoseTypesHaveAllUnlocked)
{
    LvlIncremental level = MakeLevel();
    level.DefineLevelContent();
    // Init is not called here: defining the content is enough for this kind of level.
    EXPECT_TRUE(level.IsInit()) << "initialised while its content is defined";
    // At level 2, SAW (0) and WALL (2) are unlocked. SawIron stays in stock because one locked
    // type is enough to hold an element back.
    EXPECT_THAT(Names(level.PathElementsToCreate()),
                UnorderedElementsAre("Saw", "Wall", "SawWall", "Untyped"));
    EXPECT_THAT(Names(level.PathElementsStock()), UnorderedElementsAre("Iron", "SawIron"));
    EXPECT_THAT(level.AuthorizedTypes(), ElementsAre(PathElementType::SAW, PathElementType::WALL));
    EXPECT_EQ(Drawn(level, 60), (std::set<std::string>{"Saw", "Wall", "SawWall", "Untyped"}));
}

TEST_F(LvlIncrementalTest, ALaterDefinitionUnlocksTheTypesOfTheNewUpgradeLevel)
{
    upgradeLevel = 1;
    LvlIncremental level = MakeLevel();
    level.DefineLevelContent();
    EXPECT_THAT(Names(level.PathElementsToCreate()), UnorderedElementsAre("Saw", "Untyped"));

    upgradeLevel = 3; // only the types of exactly level 3 are added: WALL stays locked
    level.DefineLevelContent();
    EXPECT_THAT(Names(level.PathElementsToCreate()),
                UnorderedElementsAre("Saw", "Untyped", "Iron", "SawIron"));
    // WALL's number 2 was skipped by the jump from 1 to 3, so SawWall stays locked too, although
    // its SAW half is authorized.
    EXPECT_THAT(Names(level.PathElementsStock()), UnorderedElementsAre("Wall", "SawWall"));
}

TEST_F(LvlIncrementalTest, AForcedFirstElementSetAfterTheContentIsNeverHandedOut)
{
    LvlIncremental level = MakeLevel();
    level.DefineLevelContent();
    // Iron is locked at level 2, so it could only be drawn through this forced reference.
    level.ForceFirstPathElement = engine::TemplateRef(ElementPath("Iron"));
    EXPECT_THAT(level.PathElementsToCreateFirst(), IsEmpty());
    EXPECT_EQ(Drawn(level, 30).count("Iron"), 0u);
}

TEST_F(LvlIncrementalTest, WithoutAProgressionTheLevelHasNoContent)
{
    engine::LogCapture capture;
    // A null progression still ends in defined content, merely empty, with one logged error.
    LvlIncremental level(nullptr, [] { return 5; });
    level.DefineLevelContent();
    EXPECT_TRUE(level.IsLevelContentInit());
    EXPECT_THAT(level.PathElementsToCreate(), IsEmpty());
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "no element-unlock progression"), 1);
}

} // namespace
} // namespace course::testing
