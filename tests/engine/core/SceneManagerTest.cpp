/*
 * Checks how scenes are listed, loaded, replaced and reloaded, using a build list held in memory
 * and a builder callback instead of real scene files. The builder gives a scene one root object
 * with a SceneRecorder, which writes its lifecycle callbacks to g_Trace as object.callback, so a
 * test can compare the exact order of events. Loads are only requested by LoadScene; they take
 * effect at the end of a frame, or at once through ApplyPendingLoads as Boot does. TakeTrace
 * empties the trace as it reads it, separating the part under test from the setup.
 */
#include "engine/core/SceneManager.h"
#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine
{
namespace
{

// Global because the recorders are created inside the builder and have no link to the fixture.
// SetUp clears it so that no test sees entries of the one before.
std::vector<std::string> g_Trace;
// Runs at the start of every recorded Update, so that a test can ask for a load in the middle of a frame.
std::function<void(const std::string& object)> g_OnUpdate;

class SceneRecorder : public Component
{
    ENGINE_TYPE(SceneRecorder, Component)
protected:
    void Awake() override { Record("Awake"); }
    void Start() override { Record("Start"); }
    void Update() override
    {
        // Called before the entry is recorded, so an Update entry after a load request shows that
        // the frame went on.
        if (g_OnUpdate)
            g_OnUpdate(GetName());
        Record("Update");
    }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDestroy(DestroyReason reason) override
    {
        // The reason is kept in the text to tell an object removed with its scene from one
        // destroyed by itself.
        Record(reason == DestroyReason::SceneUnload ? "OnDestroy(unload)" : "OnDestroy");
    }

private:
    void Record(const std::string& callback) { g_Trace.push_back(GetName() + "." + callback); }
};
ENGINE_REGISTER_TYPE(SceneRecorder, "tests.scenes.SceneRecorder") {}

using Trace = std::vector<std::string>;

// Position in the array is the build index: Loading is 0, Main is 1 and Bonus is 2. Bonus lies in
// a subfolder to show that the folder is not part of the name.
constexpr const char* kBuildList = R"({
    "kind": "build-list",
    "scenes": ["scenes/Loading.json", "scenes/Main.json", "scenes/extra/Bonus.json"]
})";

class SceneManagerTest : public testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        g_Trace.clear();
        g_OnUpdate = nullptr;
        // The asset has to be installed before LoadBuildList, which reads it.
        AssetSource::InstallMemory({{"scenes/build.json", kBuildList}});
        ASSERT_TRUE(SceneManager::LoadBuildList());
        // Each scene holds one recorded root object named after the scene ("Loading" holds "LoadingRoot").
        SceneManager::SetBuilder(
            [this](const SceneEntry& entry, Scene& scene)
            {
                // Counted before the failure check, so the number is of attempts to build, failed
                // ones included.
                ++m_Builds[entry.name];
                if (m_FailingScene == entry.name)
                    return false;
                // The root gets its component while it is still a template; AdoptRoots then hands
                // the complete object over to the scene.
                GameObject& root = GameObject::CreateTemplate(entry.name + "Root");
                root.AddComponent<SceneRecorder>();
                Runtime::AdoptRoots({&root}, scene);
                return true;
            });
    }
    void TearDown() override
    {
        g_OnUpdate = nullptr;
        // The builder captures this fixture, so it is removed before the fixture goes away.
        SceneManager::SetBuilder(nullptr);
        AssetSource::InstallMemory({});
        RuntimeFixture::TearDown();
    }
    static Trace TakeTrace() { return std::exchange(g_Trace, {}); }
    // Loads a scene at once (between frames, the way the app boots) and forgets its trace.
    static void Boot(const std::string& name)
    {
        SceneManager::LoadScene(name);
        // Carries out the request without running a frame. The new root has been woken by then but
        // not started: its Start belongs to the next frame.
        SceneManager::ApplyPendingLoads();
        TakeTrace();
    }

    std::map<std::string, int> m_Builds;
    // Set by a test to the name of the scene whose build is to fail.
    std::string m_FailingScene;
};

TEST_F(SceneManagerTest, BuildListComesFromTheAssetWithNamesFromTheFileNames)
{
    ASSERT_EQ(SceneManager::SceneCountInBuildSettings(), 3);
    const auto& list = SceneManager::BuildList();
    EXPECT_EQ(list[0].name, "Loading");
    EXPECT_EQ(list[0].path, "scenes/Loading.json");
    EXPECT_EQ(list[1].name, "Main");
    EXPECT_EQ(list[2].name, "Bonus");
    EXPECT_EQ(list[2].path, "scenes/extra/Bonus.json");
}

// Each case must give exactly one error naming both the file and the cause, and the three entries
// loaded in SetUp must survive. In the last case the second element is a number, so the message
// points to it as /scenes/1, counting from zero.
TEST_F(SceneManagerTest, BadBuildListsAreRefusedAndTheOldListKept)
{
    struct Case
    {
        const char* text; // nullptr: no file
        const char* logged;
    };
    const Case cases[] = {
        {nullptr, "missing"},
        {"{not json", "not a build list"},
        {R"({"kind": "build-list"})", "not a build list"},
        {R"({"kind": "build-list", "scenes": ["scenes/A.json", 3]})", "/scenes/1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "no file");
        if (c.text)
            AssetSource::InstallMemory({{"scenes/other.json", c.text}});
        else
            AssetSource::InstallMemory({});
        // A new capture for each case, so that the counts of 1 are not mixed with earlier errors.
        LogCapture capture;
        EXPECT_FALSE(SceneManager::LoadBuildList("scenes/other.json"));
        EXPECT_EQ(capture.Count(LogLevel::Error, "scenes/other.json"), 1);
        EXPECT_EQ(capture.Count(LogLevel::Error, c.logged), 1);
        EXPECT_EQ(SceneManager::SceneCountInBuildSettings(), 3);
    }
}

// The request comes in the middle of Update, yet the old scene finishes that Update and its
// LateUpdate. Unloading and the new scene's Awake follow in the same frame, and Start waits for
// the next one.
TEST_F(SceneManagerTest, LoadTakesEffectAtTheEndOfTheFrameAndTheRestOfTheFrameRuns)
{
    Boot("Loading");
    // Lets the old root go through Start beforehand, so that the examined frame begins with
    // Update.
    RunFrames(1);
    TakeTrace();
    g_OnUpdate = [](const std::string&)
    {
        g_OnUpdate = nullptr;
        SceneManager::LoadScene("Main");
        EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Loading");
    };
    RunFrames(1);
    EXPECT_EQ(TakeTrace(), (Trace{"LoadingRoot.Update", "LoadingRoot.LateUpdate",
                                  "LoadingRoot.OnDestroy(unload)", "MainRoot.Awake"}));
    RunFrames(1);
    EXPECT_EQ(TakeTrace(), (Trace{"MainRoot.Start", "MainRoot.Update", "MainRoot.LateUpdate"}));
}

TEST_F(SceneManagerTest, SingleLoadReplacesEveryLoadedSceneButKeepsKeptObjects)
{
    Boot("Loading");
    SceneManager::LoadScene("Bonus", LoadSceneMode::Additive);
    RunFrames(1);
    Handle<GameObject> loadingRoot(GameObject::Find("LoadingRoot"));
    Handle<GameObject> bonusRoot(GameObject::Find("BonusRoot"));
    GameObject& kept = GameObject::Create("Kept");
    kept.AddComponent<SceneRecorder>();
    Runtime::DontDestroyOnLoad(kept);
    // Both handles must be valid here, or their being empty after the load would prove nothing.
    ASSERT_TRUE(loadingRoot && bonusRoot);
    TakeTrace();

    // Asks by build index instead of name; index 1 is Main.
    SceneManager::LoadScene(1);
    RunFrames(1);
    const Trace trace = TakeTrace();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "LoadingRoot.OnDestroy(unload)"), trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "BonusRoot.OnDestroy(unload)"), trace.end());
    EXPECT_EQ(std::find(trace.begin(), trace.end(), "Kept.OnDestroy(unload)"), trace.end());
    EXPECT_FALSE(loadingRoot);
    EXPECT_FALSE(bonusRoot);

    ASSERT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Main");
    EXPECT_EQ(SceneManager::GetActiveScene().GetBuildIndex(), 1);
    EXPECT_EQ(SceneManager::GetSceneByName("Loading"), nullptr);
    EXPECT_EQ(GameObject::Find("Kept"), &kept);
    EXPECT_EQ(kept.GetScene(), &Runtime::KeptScene());
    RunFrames(1);
    // Kept has no Start entry because it was started in the frame of the load. It also comes
    // before MainRoot in both update passes.
    EXPECT_EQ(TakeTrace(), (Trace{"MainRoot.Start", "Kept.Update", "MainRoot.Update", "Kept.LateUpdate",
                                  "MainRoot.LateUpdate"}));
}

TEST_F(SceneManagerTest, AdditiveLoadAddsASceneAndLeavesTheActiveOne)
{
    Boot("Main");
    std::vector<std::pair<std::string, LoadSceneMode>> loaded;
    // Subscribed after Boot, so the load of Main is not among the recorded events.
    SceneManager::SceneLoaded.Subscribe([&](Scene& scene, LoadSceneMode mode)
                                        { loaded.emplace_back(scene.GetName(), mode); });
    SceneManager::LoadScene("Bonus", LoadSceneMode::Additive);
    RunFrames(1);
    ASSERT_EQ(SceneManager::SceneCount(), 2);
    EXPECT_EQ(SceneManager::GetSceneAt(0)->GetName(), "Main");
    EXPECT_EQ(SceneManager::GetSceneAt(1)->GetName(), "Bonus");
    // One past the last scene gives null rather than an error.
    EXPECT_EQ(SceneManager::GetSceneAt(2), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Main");
    EXPECT_NE(GameObject::Find("MainRoot"), nullptr);
    EXPECT_EQ(GameObject::Find("BonusRoot")->GetScene(), SceneManager::GetSceneByName("Bonus"));
    EXPECT_EQ(loaded,
              (std::vector<std::pair<std::string, LoadSceneMode>>{{"Bonus", LoadSceneMode::Additive}}));

    // New objects go to the active scene, which may be switched to the added one.
    ASSERT_TRUE(SceneManager::SetActiveScene(*SceneManager::GetSceneByName("Bonus")));
    EXPECT_EQ(GameObject::Create("Spawned").GetScene(), SceneManager::GetSceneByName("Bonus"));
    // The scene that holds templates is refused as the active one.
    EXPECT_FALSE(SceneManager::SetActiveScene(Runtime::TemplateScene()));
}

TEST_F(SceneManagerTest, SceneLoadedIsRaisedOnceTheNewObjectsHaveWoken)
{
    bool rootAwake = false;
    int raised = 0;
    SceneManager::SceneLoaded.Subscribe(
        [&](Scene& scene, LoadSceneMode mode)
        {
            ++raised;
            EXPECT_EQ(mode, LoadSceneMode::Single);
            EXPECT_EQ(&scene, &SceneManager::GetActiveScene());
            // The trace must be exactly one Awake: the object has woken, but neither Start nor
            // Update has run when the event is raised.
            rootAwake = g_Trace == Trace{"MainRoot.Awake"};
        });
    SceneManager::LoadScene("Main");
    RunFrames(1);
    // Without this count the checks inside the handler would pass unnoticed if it were never
    // called.
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(rootAwake);
}

// Progress is the share of frames passed. With three frames it goes 1/3, 2/3 and then 1, and the
// scenes are switched in that third frame; until then the old scene stays and the new root does
// not exist.
TEST_F(SceneManagerTest, AsyncLoadProgressRisesOverFramesToOne)
{
    Boot("Loading");
    std::shared_ptr<AsyncOperation> operation = SceneManager::LoadSceneAsync("Main");
    ASSERT_NE(operation, nullptr);
    int completed = 0;
    operation->Completed.Subscribe(
        [&](AsyncOperation& done)
        {
            ++completed;
            EXPECT_TRUE(done.IsDone());
            EXPECT_NE(GameObject::Find("MainRoot"), nullptr);
        });
    EXPECT_EQ(operation->Progress(), 0.0f);
    EXPECT_FALSE(operation->IsDone());

    std::vector<float> progress;
    // Stops one frame short of completion, so every pass can expect the operation to be
    // unfinished.
    for (int frame = 0; frame < SceneManager::AsyncFrames() - 1; ++frame)
    {
        RunFrames(1);
        progress.push_back(operation->Progress());
        EXPECT_FALSE(operation->IsDone());
        EXPECT_EQ(GameObject::Find("MainRoot"), nullptr);
        EXPECT_NE(GameObject::Find("LoadingRoot"), nullptr);
    }
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_NEAR(progress[0], 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(progress[1], 2.0f / 3.0f, 1e-6f);

    RunFrames(1);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->Progress(), 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Main");
    // Further frames must neither raise Completed again nor build the scene a second time.
    RunFrames(2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(m_Builds["Main"], 1);
}

// With two frames the first gives 0.5. The second would complete the load, but activation is
// forbidden, so progress stays at 0.9 however many frames follow.
TEST_F(SceneManagerTest, AsyncLoadHoldsAtNineTenthsUntilActivationIsAllowed)
{
    Boot("Loading");
    SceneManager::SetAsyncFrames(2);
    std::shared_ptr<AsyncOperation> operation = SceneManager::LoadSceneAsync(2, LoadSceneMode::Additive);
    operation->SetAllowSceneActivation(false);
    RunFrames(1);
    EXPECT_NEAR(operation->Progress(), 0.5f, 1e-6f);
    RunFrames(5);
    EXPECT_NEAR(operation->Progress(), 0.9f, 1e-6f);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(SceneManager::GetSceneByName("Bonus"), nullptr);
    // The builder has not been called at all: building belongs to activation, not to the frames of
    // waiting before it.
    EXPECT_EQ(m_Builds["Bonus"], 0);

    operation->SetAllowSceneActivation(true);
    // One frame is enough after permission, as the waiting frames have already been counted.
    RunFrames(1);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->Progress(), 1.0f);
    EXPECT_NE(SceneManager::GetSceneByName("Bonus"), nullptr);
    EXPECT_EQ(SceneManager::SceneCount(), 2);
}

TEST_F(SceneManagerTest, ReloadActiveSceneBuildsItAgain)
{
    Boot("Main");
    SceneManager::LoadScene("Bonus", LoadSceneMode::Additive);
    RunFrames(1);
    // The new root has the same name as the old, so finding it by name proves nothing about the
    // reload. The handle to the old object shows that it was destroyed.
    Handle<GameObject> before(GameObject::Find("MainRoot"));
    TakeTrace();
    SceneManager::ReloadActiveScene();
    RunFrames(1);
    EXPECT_FALSE(before);
    EXPECT_NE(GameObject::Find("MainRoot"), nullptr);
    EXPECT_EQ(m_Builds["Main"], 2);
    // A reload replaces every loaded scene, the added one too.
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    const Trace trace = TakeTrace();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "MainRoot.OnDestroy(unload)"), trace.end());
    EXPECT_EQ(trace.back(), "MainRoot.Awake");
}

// A plain load reports an unknown scene through the log alone, while an async load also returns
// null, so callers have to check the result before using it.
TEST_F(SceneManagerTest, UnknownScenesAreLoggedAndNothingChanges)
{
    Boot("Main");
    LogCapture capture;
    SceneManager::LoadScene(7);
    SceneManager::LoadScene("Credits");
    EXPECT_EQ(SceneManager::LoadSceneAsync(-1), nullptr);
    EXPECT_EQ(SceneManager::LoadSceneAsync("Credits"), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error, "build index 7"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "\"Credits\""), 2);
    // The total equals one error for each of the four calls, which rules out extra messages.
    EXPECT_EQ(capture.Count(LogLevel::Error), 4);
    // A frame is run because loads take effect at its end; a wrongly queued request would show up
    // here.
    RunFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Main");
    EXPECT_NE(GameObject::Find("MainRoot"), nullptr);
}

// A failed build does not bring the old scene back. Main has been unloaded, and the new scene is
// active without any root objects.
TEST_F(SceneManagerTest, SceneThatFailsToBuildIsLoggedAndStaysEmpty)
{
    Boot("Main");
    m_FailingScene = "Bonus";
    LogCapture capture;
    SceneManager::LoadScene("Bonus");
    RunFrames(1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "scenes/extra/Bonus.json"), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Bonus");
    EXPECT_EQ(SceneManager::GetActiveScene().RootCount(), 0);
    EXPECT_EQ(GameObject::Find("MainRoot"), nullptr);
}

} // namespace
} // namespace engine
