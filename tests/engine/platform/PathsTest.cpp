/*
 * Checks how the data and asset folders are resolved, by setting environment variables and folders
 * to known values and comparing the paths that come back. The fixture sets both folders before
 * each test, so a test that wants a default or an environment value to show through first has to
 * clear or replace the set folder. The folders are state of the whole process, and the variables
 * are put back when their ScopedEnvironment leaves scope.
 */
#include "engine/platform/Paths.h"

#include "engine/platform/Files.h"
#include "tests/engine/platform/PlatformFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine
{
namespace
{
using testing::ScopedEnvironment;
using testing::TempFoldersTest;

using PathsTest = TempFoldersTest;

TEST_F(PathsTest, DefaultDataFolderFollowsTheEnvironment)
{
    struct Case
    {
        std::optional<std::string> xdgDataHome;
        std::optional<std::string> home;
        std::filesystem::path expected;
    };
    const std::vector<Case> cases = {
        {"/xdg/share", "/home/ada", "/xdg/share/chiselrun"},
        {std::nullopt, "/home/ada", "/home/ada/.local/share/chiselrun"},
        {"", "/home/ada", "/home/ada/.local/share/chiselrun"},
        // A relative XDG folder is invalid by the XDG rules and ignored.
        {"relative/share", "/home/ada", "/home/ada/.local/share/chiselrun"},
        {std::nullopt, std::nullopt, "./chiselrun-data"},
        {std::nullopt, "", "./chiselrun-data"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected.string());
        // Both variables are restored at the end of each round, so no case inherits a value from
        // the one before it.
        ScopedEnvironment xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(Paths::DefaultDataFolder(), c.expected);
    }
}

TEST_F(PathsTest, EmptyDataFolderRestoresTheDefaultAndNothingIsCreatedUntilAWrite)
{
    ScopedEnvironment xdg("XDG_DATA_HOME", (Root() / "xdg").string());
    const std::filesystem::path expected = Root() / "xdg" / "chiselrun";

    Paths::SetDataFolder({});
    EXPECT_EQ(Paths::DataFolder(), expected);
    // The read calls come before the check on the folder, so a read that created it would be
    // caught.
    EXPECT_FALSE(Files::Exists(FileRoot::Data, "save.json"));
    EXPECT_EQ(Files::ReadText(FileRoot::Data, "save.json"), std::nullopt);
    EXPECT_TRUE(Files::List(FileRoot::Data).empty());
    EXPECT_FALSE(std::filesystem::exists(Root() / "xdg"));

    ASSERT_TRUE(Files::WriteText(FileRoot::Data, "save.json", "{}"));
    EXPECT_EQ(FileContent(expected / "save.json"), "{}");
}

TEST_F(PathsTest, RelativeFoldersAreTakenFromTheWorkingDirectoryWhenSet)
{
    Paths::SetDataFolder("relative/data");
    // Paths compare element by element, so this only equals "assets" if the ".." was collapsed
    // when the folder was set.
    Paths::SetAssetFolder("relative/../assets");

    EXPECT_EQ(Paths::DataFolder(), std::filesystem::current_path() / "relative/data");
    EXPECT_EQ(Paths::AssetFolder(), std::filesystem::current_path() / "assets");
}

TEST_F(PathsTest, AssetFolderPrefersTheSetFolderThenTheEnvironmentThenTheFallback)
{
    const std::filesystem::path fromEnvironment = Root() / "env-assets";
    const std::filesystem::path fallback = Root() / "source-assets";
    const std::filesystem::path chosen = Root() / "chosen-assets";
    ScopedEnvironment assets("CHISELRUN_ASSETS", fromEnvironment.string());

    // Leaving out assetFolder clears the one from SetUp; otherwise the variable would never be
    // consulted.
    Paths::Configure({.dataFolder = DataFolder(), .fallbackAssetFolder = fallback});
    EXPECT_EQ(Paths::AssetFolder(), fromEnvironment);

    {
        // The inner scope hides the variable only briefly. Its end brings back the environment
        // folder that the last checks rely on.
        ScopedEnvironment unset("CHISELRUN_ASSETS", std::nullopt);
        EXPECT_EQ(Paths::AssetFolder(), fallback);
    }

    Paths::SetAssetFolder(chosen);
    EXPECT_EQ(Paths::AssetFolder(), chosen);
    Paths::SetAssetFolder({});
    EXPECT_EQ(Paths::AssetFolder(), fromEnvironment);
    EXPECT_EQ(Paths::DataFolder(), DataFolder());
}

TEST_F(PathsTest, EverySetOfTheDataFolderCountsAsAChange)
{
    // SetUp has already set the folder, so only the difference means anything. Setting the same
    // path still counts: one for SetDataFolder, one for Configure, none for SetAssetFolder.
    const std::uint64_t before = Paths::DataFolderGeneration();

    Paths::SetDataFolder(DataFolder());
    Paths::Configure({.dataFolder = DataFolder(), .assetFolder = AssetFolder()});

    EXPECT_EQ(Paths::DataFolderGeneration(), before + 2);
    Paths::SetAssetFolder(AssetFolder());
    EXPECT_EQ(Paths::DataFolderGeneration(), before + 2);
}

} // namespace
} // namespace engine
