#include "engine/core/AssetSource.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateLoader.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "foundation/tech/TimeManager.h"
#include "foundation/tech/ToastData.h"
#include "run/GameStateManager.h"
#include "sdk/ABTestLoader.h"
#include "sdk/Corvex.h"
#include "sdk/CorvexRoot.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tests
{
namespace
{

// Loads the authored content the game ships with, through the same loaders as the game, and checks that every
// file loads without an error and that the scenes hold the objects the code looks up.
class AssetsTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        dataFolder =
            std::filesystem::temp_directory_path() / ("chiselrun-assets-test-" + std::to_string(::getpid()));
        engine::Paths::SetDataFolder(dataFolder);
        engine::Paths::SetAssetFolder(std::filesystem::path(CHISELRUN_SOURCE_DIR) / "assets");
        engine::AssetSource::Install(
            [](std::string_view path) { return engine::Files::ReadText(engine::FileRoot::Assets, path); },
            [](std::string_view folder) { return engine::Files::List(engine::FileRoot::Assets, folder); });
        engine::Templates::InstallSceneBuilder();
        sdk::Corvex::ResetForTests();
    }
    void TearDown() override
    {
        engine::Runtime::Shutdown();
        sdk::Corvex::ResetForTests();
        engine::SceneManager::SetBuilder(nullptr);
        engine::Templates::ResetForTests();
        engine::AssetSource::InstallMemory({});
        engine::Paths::SetAssetFolder({});
        engine::Paths::SetDataFolder({});
        std::filesystem::remove_all(dataFolder);
        RuntimeFixture::TearDown();
    }
    std::filesystem::path dataFolder;
};

TEST_F(AssetsTest, EverySceneOfTheBuildListLoadsWithoutErrors)
{
    engine::LogCapture capture;
    ASSERT_TRUE(engine::SceneManager::LoadBuildList());
    const auto scenes = engine::SceneManager::BuildList();
    ASSERT_GE(scenes.size(), 3u);
    for (const engine::SceneEntry& entry : scenes)
    {
        engine::Scene& scene = engine::Runtime::ActiveScene();
        EXPECT_TRUE(engine::Templates::LoadScene(entry.path, scene)) << entry.path;
    }
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
        << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

TEST_F(AssetsTest, PreloadHoldsTheProcessLongObjectsAndMainTheStateMachine)
{
    ASSERT_TRUE(engine::SceneManager::LoadBuildList());
    engine::SceneManager::LoadScene("Preload");
    engine::SceneManager::LoadScene("Main", engine::LoadSceneMode::Additive);
    RunFrames(1);
    EXPECT_EQ(engine::Runtime::FindObjectsOfType<TavrinPackages::Tech::Times::TimeManager>().size(), 1u);
    EXPECT_NE(engine::GameObject::Find("Corvex"), nullptr);
    const sdk::ABTestLoader* loader = sdk::ABTestLoader::Instance();
    ASSERT_NE(loader, nullptr);
    ASSERT_EQ(loader->databaseObjects.size(), 1u);
    ASSERT_NE(loader->databaseObjects[0].Get(), nullptr);
    EXPECT_EQ(loader->databaseObjects[0]->GetName(), "FabricTailor") << "the boot starts the data store";
    ASSERT_NE(run::GameStateManager::Instance(), nullptr);
    EXPECT_EQ(run::GameStateManager::Instance()->CurrentState(), run::GameState::START);
}

TEST_F(AssetsTest, TheToastStyleLoads)
{
    engine::LogCapture capture;
    EXPECT_NE(engine::Resources::LoadRecord<TavrinPackages::Tech::ToastData>("data/ToastData"), nullptr);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
}

} // namespace
} // namespace tests
