#include "engine/core/AssetSource.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/Templates.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "engine/render/Camera.h"
#include "foundation/tech/TimeManager.h"
#include "foundation/tech/ToastData.h"
#include "run/breaking/Brick.h"
#include "run/camera/CameraScript.h"
#include "run/camera/HorizontalFieldOfViewScript.h"
#include "run/flow/GameStateManager.h"
#include "run/fx/CoinExplosion.h"
#include "run/fx/FxManager.h"
#include "run/fx/MagnetFx.h"
#include "run/fx/WreckCollectExplosion.h"
#include "sdk/Corvex.h"
#include "sdk/CorvexRoot.h"
#include "sdk/ads/InactivityScreenController.h"
#include "sdk/config/ABTestLoader.h"
#include "sdk/offline/FlightModeController.h"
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
    }
    void TearDown() override
    {
        engine::Runtime::Shutdown();
        engine::SceneManager::SetBuilder(nullptr);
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
    const sdk::FlightModeController* flightMode = sdk::FlightModeController::Instance();
    ASSERT_NE(flightMode, nullptr);
    EXPECT_NE(flightMode->m_PopUpBlocker.Get(), nullptr);
    EXPECT_NE(flightMode->_videoParent.Get(), nullptr);
    EXPECT_NE(flightMode->_videoPlayerTemplate.Get(), nullptr);
    EXPECT_NE(flightMode->VideoImage(), nullptr);
    for (const std::string& ad : flightMode->_ads)
        EXPECT_TRUE(engine::Files::Exists(engine::FileRoot::Assets,
                                          sdk::FlightModeController::FakeAdPath(ad).value_or("")))
            << ad;
    const sdk::InactivityScreenController* inactivity = sdk::InactivityScreenController::Instance();
    ASSERT_NE(inactivity, nullptr);
    EXPECT_NE(inactivity->_root.Get(), nullptr);
    EXPECT_NE(inactivity->_button.Get(), nullptr);
    EXPECT_NE(inactivity->mrecAd.Get(), nullptr);
    ASSERT_NE(run::GameStateManager::Instance(), nullptr);
    EXPECT_EQ(run::GameStateManager::Instance()->CurrentState(), run::GameState::START);
}

TEST_F(AssetsTest, MainHoldsTheEffectsManagerWithEveryTemplateItUses)
{
    ASSERT_TRUE(engine::SceneManager::LoadBuildList());
    engine::SceneManager::LoadScene("Main");
    RunFrames(1);
    run::FxManager* fx = run::FxManager::Instance();
    ASSERT_NE(fx, nullptr);
    engine::LogCapture capture;
    for (const engine::TemplateRef* ref :
         {&fx->m_CoinCollectRef, &fx->m_CoinGenerator, &fx->m_BrokenWallRef, &fx->m_BrickRef,
          &fx->m_PerfectSignRef, &fx->m_MagnetFxRef, &fx->m_CollectWreckFxRef, &fx->m_SpiralCollisionRef})
        EXPECT_NE(ref->Get(), nullptr) << ref->Path();
    EXPECT_NE(fx->m_CoinGenerator.Get()->GetComponent<engine::ParticleSystem>(), nullptr);
    EXPECT_NE(fx->m_SpiralCollisionRef.Get()->GetComponent<engine::ParticleSystem>(), nullptr);
    EXPECT_NE(fx->m_MagnetFxRef.Get()->GetComponent<run::MagnetFx>(), nullptr);

    fx->Init();
    EXPECT_FALSE(fx->m_OriginalBrickPos.empty());
    const TavrinPackages::Tech::PoolManager* pools = fx->m_PoolManager.Get();
    ASSERT_NE(pools, nullptr);
    const auto* coins = pools->FindPool(run::FxManager::c_CoinCollectPool);
    const auto* wrecks = pools->FindPool(run::FxManager::c_WreckCollectPool);
    const auto* bricks = pools->FindPool(run::FxManager::c_BrickPool);
    ASSERT_TRUE(coins && wrecks && bricks);
    ASSERT_FALSE(coins->m_FreeInstances.empty() || wrecks->m_FreeInstances.empty() ||
                 bricks->m_FreeInstances.empty());
    EXPECT_NE(coins->m_FreeInstances[0]->GetComponent<run::CoinExplosion>()->m_ParticleSystem.Get(), nullptr);
    EXPECT_NE(wrecks->m_FreeInstances[0]->GetComponent<run::WreckCollectExplosion>()->m_ParticleSystem.Get(),
              nullptr);
    EXPECT_NE(bricks->m_FreeInstances[0]->GetComponent<run::Brick>()->m_Rigidbody.Get(), nullptr);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
        << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

TEST_F(AssetsTest, MainHoldsTheCameraRigWithTheMainCameraAtItsEnd)
{
    ASSERT_TRUE(engine::SceneManager::LoadBuildList());
    engine::SceneManager::LoadScene("Main");
    RunFrames(1);
    const run::CameraScript* script = run::CameraScript::Instance();
    ASSERT_NE(script, nullptr);
    const engine::Transform* holder = script->GetTransform().GetParent();
    ASSERT_NE(holder, nullptr) << "the camera hangs under the shake holder";
    const engine::Transform* rig = holder->GetParent();
    ASSERT_NE(rig, nullptr) << "the shake holder hangs under the rig root";
    EXPECT_EQ(rig->GetParent(), nullptr) << "the rig root is a root of the scene";
    ASSERT_NE(script->Camera(), nullptr);
    EXPECT_EQ(engine::Camera::Main(), script->Camera());
    EXPECT_NE(script->GetComponent<run::HorizontalFieldOfViewScript>(), nullptr);
    // The authored start pose is the menu pose the run controller sets, so the first frame matches it.
    EXPECT_EQ(rig->GetLocalRotation(), engine::Quaternion::Euler(25, -20, 0));
    EXPECT_EQ(script->GetTransform().GetLocalPosition(), engine::Vector3(0, 0, -20));
}

TEST_F(AssetsTest, TheToastStyleLoads)
{
    engine::LogCapture capture;
    EXPECT_NE(engine::Resources::LoadRecord<TavrinPackages::Tech::ToastData>("data/ToastData"), nullptr);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
}

} // namespace
} // namespace tests
