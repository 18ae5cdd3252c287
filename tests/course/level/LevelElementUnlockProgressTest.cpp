/*
 * Loads an unlock table from JSON and checks its two queries: the types unlocked exactly at a
 * level, and those unlocked up to and including it. The fixture installs one pool and four
 * entries, deliberately out of level order, which the tests then read through the loaded record.
 */
#include "course/level/LevelElementUnlockProgress.h"

#include "engine/core/Resources.h"
#include "tests/course/level/CourseFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace course::testing
{
namespace
{

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using T = PathElementType;

class LevelElementUnlockProgressTest : public CourseFixture
{
protected:
    void SetUp() override
    {
        CourseFixture::SetUp();
        // The last entry gives its type as the number 2 instead of a name, so both spellings have
        // to decode; 2 reads back as IRON.
        InstallAssets({ElementAsset("Saw"), PoolAsset("data/course/Pool.json", {"Saw"}),
                       RecordAsset("data/course/Unlocks.json", "course.LevelElementUnlockProgress",
                                   R"({"levelElement": {"record": "data/course/Pool"},
                                       "Levels": [{"pathElementType": "SAW", "levelNumber": 0},
                                                  {"pathElementType": "PENDULUM", "levelNumber": 2},
                                                  {"pathElementType": "WALL", "levelNumber": 1},
                                                  {"pathElementType": 2, "levelNumber": 2}]})")});
        // The record is asked for without the file's ".json" extension. If it fails to load, the
        // fatal assertion keeps the test body from using a null pointer.
        progress = engine::Resources::LoadRecord<LevelElementUnlockProgress>("data/course/Unlocks");
        ASSERT_NE(progress, nullptr);
    }
    std::shared_ptr<LevelElementUnlockProgress> progress;
};

TEST_F(LevelElementUnlockProgressTest, ReadsItsPoolAndEntriesFromData)
{
    ASSERT_NE(progress->levelElement.Get(), nullptr);
    EXPECT_EQ(progress->levelElement.Get()->PathElements.size(), 1u);
    ASSERT_EQ(progress->Levels.size(), 4u);
    EXPECT_EQ(progress->Levels[3].pathElementType, T::IRON);
}

TEST_F(LevelElementUnlockProgressTest, GivesTheTypesUnlockedAtALevelOrUpToIt)
{
    EXPECT_THAT(progress->GetLevelTypes(0), ElementsAre(T::SAW));
    EXPECT_THAT(progress->GetLevelTypes(2), ElementsAre(T::PENDULUM, T::IRON));
    EXPECT_THAT(progress->GetLevelTypes(3), IsEmpty());
    EXPECT_THAT(progress->GetAllLevelTypes(-1), IsEmpty());
    // Levels 0 and 1 qualify. Results follow the order of the entries, not of the levels, which is
    // why PENDULUM (2) precedes WALL (1) in the last check.
    EXPECT_THAT(progress->GetAllLevelTypes(1), ElementsAre(T::SAW, T::WALL));
    EXPECT_THAT(progress->GetAllLevelTypes(7), ElementsAre(T::SAW, T::PENDULUM, T::WALL, T::IRON));
}

} // namespace
} // namespace course::testing
