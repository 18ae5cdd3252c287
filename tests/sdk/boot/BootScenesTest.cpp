/*
 * Plays the boot road of scenes frame by frame and checks which scenes and objects remain after
 * each step. The fixture swaps the asset source for an in-memory build list and registers a
 * builder that makes each scene's root object in code. Loads are then started with StartFrom() or
 * through LoadingScene::Load(), and frames are played until the wanted scene has arrived. Two
 * views are compared: m_Loads, the history of loads in order, and LoadedScenes(), what is loaded
 * now.
 */
#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "sdk/boot/ForcePreload.h"
#include "sdk/boot/LoadLoadingScreen.h"
#include "sdk/boot/LoadingCustomSlider.h"
#include "sdk/boot/LoadingScene.h"
#include "sdk/boot/Preload.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sdk
{
namespace
{

using engine::GameObject;
using engine::LoadSceneMode;
using engine::Runtime;
using engine::SceneManager;

// The three boot scenes built in code: "Loading" holds the loading scene with its bar, "Preload" a kept
// object, "Main" whatever the test adds to its root. Every scene load is recorded by name.
class BootScenesTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        engine::AssetSource::InstallMemory(
            {{"scenes/build.json",
              R"({"kind": "build-list", "scenes": ["scenes/Loading.json", "scenes/Preload.json", "scenes/Main.json"]})"}});
        ASSERT_TRUE(SceneManager::LoadBuildList());
        SceneManager::SetBuilder(
            [this](const engine::SceneEntry& entry, engine::Scene& scene)
            {
                // The root is named after its scene, so tests find it as "PreloadRoot" or
                // "MainRoot".
                GameObject& root = GameObject::CreateTemplate(entry.name + "Root");
                if (entry.name == "Loading")
                {
                    root.AddComponent<LoadingScene>();
                    GameObject::Create("Bar", &root.GetTransform(), engine::RectTransform::StaticType())
                        .AddComponent<LoadingCustomSlider>();
                }
                else if (entry.name == "Preload")
                    root.AddComponent<Preload>();
                else if (m_MainGuards)
                    m_MainGuards(root);
                Runtime::AdoptRoots({&root}, scene);
                return true;
            });
        m_LoadedToken = SceneManager::SceneLoaded.Subscribe([this](engine::Scene& scene, LoadSceneMode)
                                                            { m_Loads.push_back(scene.GetName()); });
    }
    void TearDown() override
    {
        // The handler and the builder capture this fixture while SceneManager holds them
        // statically, so both must go before the fixture does.
        SceneManager::SceneLoaded.Unsubscribe(m_LoadedToken);
        SceneManager::SetBuilder(nullptr);
        engine::AssetSource::InstallMemory({});
        RuntimeFixture::TearDown();
    }

    static std::vector<std::string> LoadedScenes()
    {
        std::vector<std::string> names;
        for (int i = 0; i < SceneManager::SceneCount(); ++i)
            names.push_back(SceneManager::GetSceneAt(i)->GetName());
        return names;
    }
    static void StartFrom(const std::string& scene)
    {
        // The load is applied here without playing a frame, so a test can look at the scene before
        // its first frame.
        SceneManager::LoadScene(scene);
        SceneManager::ApplyPendingLoads();
    }
    // Plays frames until `scene` has been loaded `times` times, at most 20.
    void PlayUntilLoaded(const std::string& scene, int times = 1)
    {
        // Counts the whole history, so waiting for a second load of Main needs times = 2. Reaching
        // the limit of 20 is no failure here; the caller's expectations catch it.
        for (int frame = 0; frame < 20 && std::count(m_Loads.begin(), m_Loads.end(), scene) < times; ++frame)
            RunFrames(1);
    }

    // Read each time Main is built, so it must be set before StartFrom("Main"). Left empty, Main's
    // root stays bare.
    std::function<void(GameObject&)> m_MainGuards;
    std::vector<std::string> m_Loads;
    engine::EventToken m_LoadedToken;
};

TEST_F(BootScenesTest, TheLoadingSceneLoadsPreloadBesideItselfAndItsBarFollowsTheLoad)
{
    EXPECT_FALSE(LoadingScene::loaded);
    StartFrom("Loading");
    ASSERT_NE(LoadingScene::Instance(), nullptr);
    EXPECT_TRUE(LoadingScene::loaded);
    LoadingCustomSlider* slider = LoadingScene::Instance()->Slider();
    ASSERT_NE(slider, nullptr) << "found among its children";

    std::vector<float> targets;
    // The target is sampled after each frame until Preload exists; with at least two samples, the
    // order check below has something to compare.
    for (int frame = 0; frame < 20 && !SceneManager::GetSceneByName("Preload"); ++frame)
    {
        RunFrames(1);
        targets.push_back(slider->DesiredProgress());
    }
    EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Loading", "Preload"}));
    ASSERT_GE(targets.size(), 2u);
    EXPECT_TRUE(std::is_sorted(targets.begin(), targets.end()));
    RunFrames(1);
    // The slider clamps its target, so the finished load's 1 arrives as c_Max.
    EXPECT_FLOAT_EQ(slider->DesiredProgress(), LoadingCustomSlider::c_Max) << "a finished load reads 1";
}

TEST_F(BootScenesTest, MainReplacesTheBootScenesButKeepsTheObjectsMarkedToStay)
{
    StartFrom("Loading");
    PlayUntilLoaded("Preload");
    // Only the object is marked, not its scene: Preload itself goes with the Single load while
    // PreloadRoot outlives it.
    Runtime::DontDestroyOnLoad(*GameObject::Find("PreloadRoot"));

    LoadingScene::Instance()->Load("Main", LoadSceneMode::Single);
    PlayUntilLoaded("Main");
    EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Main");
    EXPECT_EQ(SceneManager::GetSceneByName("Loading"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("Preload"), nullptr);
    EXPECT_EQ(LoadingScene::Instance(), nullptr);
    EXPECT_NE(GameObject::Find("PreloadRoot"), nullptr);
    EXPECT_TRUE(LoadingScene::loaded) << "stays true for the process";
}

TEST_F(BootScenesTest, MainStartedDirectlyWithTheLoadingGuardGoesBackThroughTheLoadingScene)
{
    m_MainGuards = [](GameObject& root) { root.AddComponent<LoadLoadingScreen>(); };
    StartFrom("Main");
    PlayUntilLoaded("Preload");
    // Main is left for Loading before Preload arrives, so the history holds three names while only
    // the last two scenes are loaded.
    EXPECT_EQ(m_Loads, (std::vector<std::string>{"Main", "Loading", "Preload"}));
    EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Loading", "Preload"}));

    LoadingScene::Instance()->Load("Main", LoadSceneMode::Single);
    // The direct start already counted as Main's first load.
    PlayUntilLoaded("Main", 2);
    RunFrames(3);
    EXPECT_EQ(LoadedScenes(), std::vector<std::string>{"Main"}) << "the road then runs normally";
    EXPECT_EQ(GameObject::Find("MainRoot"), nullptr) << "a guard on the normal road removes its object";
}

TEST_F(BootScenesTest, TheForcedPreloadHappensOncePerProcess)
{
    m_MainGuards = [](GameObject& root) { root.AddComponent<ForcePreload>(); };
    EXPECT_TRUE(ForcePreload::isForced);
    StartFrom("Main");
    // Waking the guard clears the static flag, before any frame is played.
    EXPECT_FALSE(ForcePreload::isForced);
    PlayUntilLoaded("Preload");
    EXPECT_EQ(LoadedScenes(), std::vector<std::string>{"Preload"});

    // isForced is now false, so this second guard leaves Main loaded and, unlike
    // LoadLoadingScreen, also leaves its object.
    SceneManager::LoadScene("Main");
    PlayUntilLoaded("Main", 2);
    RunFrames(3);
    EXPECT_EQ(LoadedScenes(), std::vector<std::string>{"Main"}) << "a second guard does nothing";
    EXPECT_NE(GameObject::Find("MainRoot"), nullptr);
}

} // namespace
} // namespace sdk
