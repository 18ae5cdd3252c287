#include "engine/platform/DataFolderLock.h"

#include "tests/engine/platform/PlatformFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace engine
{
namespace
{
using DataFolderLockTest = testing::TempFoldersTest;

TEST_F(DataFolderLockTest, ASecondLockOnAHeldFolderFailsAndNamesTheFolder)
{
    DataFolderLock first(DataFolder());
    ASSERT_TRUE(first.IsHeld()) << first.Error();
    EXPECT_TRUE(first.Error().empty());
    // The missing folder was created for the lock file, and nothing else was put in it.
    EXPECT_EQ(EntriesIn(DataFolder()), (std::set<std::string>{std::string(DataFolderLock::kFileName)}));

    DataFolderLock second(DataFolder());
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(second.Error(), "the data folder " + DataFolder().string() + " is in use by another launch");
}

TEST_F(DataFolderLockTest, TheLockIsReleasedOnDestruction)
{
    std::optional<DataFolderLock> first(std::in_place, DataFolder());
    ASSERT_TRUE(first->IsHeld());
    first.reset();
    DataFolderLock again(DataFolder());
    EXPECT_TRUE(again.IsHeld()) << again.Error();
    // The refused and released locks leave the file in place for the next launch.
    EXPECT_TRUE(std::filesystem::exists(DataFolder() / DataFolderLock::kFileName));
}

TEST_F(DataFolderLockTest, LocksOnTwoFoldersAreIndependent)
{
    DataFolderLock first(Root() / "one");
    DataFolderLock second(Root() / "two");
    EXPECT_TRUE(first.IsHeld());
    EXPECT_TRUE(second.IsHeld());
}

TEST_F(DataFolderLockTest, AFolderThatCannotHoldTheFileIsNotLockedAndSaysWhy)
{
    // A plain file where the folder should be.
    PlaceFile(DataFolder(), "not a folder");
    DataFolderLock lock(DataFolder());
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_TRUE(lock.Error().starts_with("the data folder " + DataFolder().string() + " cannot be locked: "))
        << lock.Error();
}

} // namespace
} // namespace engine
