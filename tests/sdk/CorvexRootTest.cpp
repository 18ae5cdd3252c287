/*
 * Checks the root object that starts the SDK: one root survives per process, it outlives scene
 * loads, and init finishes once after the configured delay. Creating a root only begins the start;
 * init completes while frames run, so the tests create it and then step. Launch and game counts
 * are kept in storage that a restart preserves, while the analytics log shows which steps really
 * ran. The same rules are checked for roots made in code and for roots that come from scene data.
 */
#include "sdk/CorvexRoot.h"

#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/services/AnalyticsLog.h"
#include "sdk/AnalyticsStorageHelper.h"
#include "tests/sdk/SdkFixture.h"

#include <gtest/gtest.h>

namespace sdk
{
namespace
{

using Json = nlohmann::ordered_json;
using CorvexRootTest = testing::SdkFixture;

TEST_F(CorvexRootTest, TheRootIsNamedCorvexAndKeptAcrossSceneLoads)
{
    CorvexRoot& root = CorvexRoot::Create();
    EXPECT_EQ(root.GetGameObject().GetScene(), &engine::Runtime::KeptScene());
    EXPECT_EQ(engine::GameObject::Find("Corvex"), &root.GetGameObject());
}

TEST_F(CorvexRootTest, ASecondRootDestroysItselfAndStartsNothing)
{
    int inits = 0;
    // Subscribed before the first root exists, so an init from either root would be counted.
    Corvex::SubscribeOnInitFinishedEvent([&](const CorvexInitCallbackResult&) { ++inits; });
    CorvexRoot& first = CorvexRoot::Create();
    // Lets the first root finish init, so the second one meets an SDK that is already running.
    RunFrames(1);
    CorvexRoot::Create();
    RunFrames(2);

    // The duplicate must leave no trace: a second init, launch count or session line would skew
    // the analytics of a single launch.
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(AnalyticsStorageHelper::Instance().GetAppLaunchCount(), 1);
    EXPECT_EQ(engine::AnalyticsLog::LinesOfKind("session_started").size(), 1u);
    EXPECT_EQ(engine::Runtime::FindObjectsOfType<CorvexRoot>().size(), 1u);
    EXPECT_EQ(engine::Runtime::FindObjectOfType<CorvexRoot>(), &first);
}

TEST_F(CorvexRootTest, LaunchesGrowByOnePerProcessAndGamesOnlyWithGameStarts)
{
    StartSdk();
    EXPECT_EQ(AnalyticsStorageHelper::Instance().GetAppLaunchCount(), 1);
    EXPECT_EQ(AnalyticsStorageHelper::Instance().GetGameCount(), 0);
    Corvex::OnGameStarted("1");
    Corvex::OnGameFinished(true, 10);

    // Stands for a new process: the running state goes, the stored counts stay. The launch count
    // then rises from 1 to 2, while the game count is still 1 because finishing a game adds
    // nothing.
    Restart();
    StartSdk();
    EXPECT_EQ(AnalyticsStorageHelper::Instance().GetAppLaunchCount(), 2);
    EXPECT_EQ(AnalyticsStorageHelper::Instance().GetGameCount(), 1);
    Corvex::OnGameStarted("2");
    EXPECT_EQ(AnalyticsStorageHelper::Instance().GetGameCount(), 2);
}

TEST_F(CorvexRootTest, ALaunchLeavesItsSessionLineInTheAnalyticsLog)
{
    StartSdk();
    Corvex::OnGameStarted("1");
    // Reads the lines back from the log file, so this also shows that they were written out and in
    // which order.
    const std::vector<Json> lines = DataLines(engine::AnalyticsLog::kFileName);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"], "session_started");
    EXPECT_EQ(lines[0]["properties"]["launch_count"], 1);
    EXPECT_EQ(lines[0]["properties"]["session_count"], 1);
    EXPECT_EQ(lines[0]["frame"], 0);
    EXPECT_EQ(lines[1]["kind"], "game_started");
    EXPECT_EQ(lines[1]["level"], "1");
}

// The boot road as scene data gives it: "Preload" holds the root; "Main" replaces it; "Preload" loads again.
class CorvexRootBootTest : public testing::SdkFixture
{
protected:
    void SetUp() override
    {
        SdkFixture::SetUp();
        // "Main" holds no root of its own, so a "Corvex" found after it has loaded can only be the
        // one carried over from "Preload".
        engine::AssetSource::InstallMemory({
            {"scenes/Preload.json",
             R"({"kind": "scene", "name": "Preload",
                 "objects": [{"id": "corvex", "name": "Corvex", "components": [{"type": "CorvexRoot"}]}]})"},
            {"scenes/Main.json",
             R"({"kind": "scene", "name": "Main", "objects": [{"id": "main", "name": "Main"}]})"},
        });
        engine::SceneManager::SetBuildList(
            {{"Preload", "scenes/Preload.json"}, {"Main", "scenes/Main.json"}});
        // Turns the scene text into objects when a scene loads, so it has to be in place before
        // the first Load().
        engine::Templates::InstallSceneBuilder();
    }
    void TearDown() override
    {
        // The asset source is shared by the whole process, so it is emptied to keep these scenes
        // out of later tests.
        engine::AssetSource::InstallMemory({});
        SdkFixture::TearDown();
    }
    static void Load(const char* scene)
    {
        engine::SceneManager::LoadScene(scene);
        // Carries out the queued load at once, so the scene's objects exist when Load() returns
        // and the caller decides how many frames follow.
        engine::SceneManager::ApplyPendingLoads();
    }
};

TEST_F(CorvexRootBootTest, OneRootAndOneInitPerProcessWhateverTheSceneLoads)
{
    int inits = 0;
    Corvex::SubscribeOnInitFinishedEvent([&](const CorvexInitCallbackResult&) { ++inits; });
    Load("Preload");
    RunFrames(2);
    Load("Main");
    RunFrames(2);
    ASSERT_NE(engine::GameObject::Find("Corvex"), nullptr);
    // The second "Preload" brings another root while the kept one is alive; the frames after it
    // give the newcomer time to remove itself.
    Load("Preload");
    RunFrames(2);

    EXPECT_EQ(inits, 1);
    EXPECT_EQ(engine::Runtime::FindObjectsOfType<CorvexRoot>().size(), 1u);
    const std::vector<Json> lines = DataLines(engine::AnalyticsLog::kFileName);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["kind"], "session_started");
    EXPECT_EQ(AnalyticsStorageHelper::Instance().GetAppLaunchCount(), 1);
}

struct InitDelayCase
{
    // Json rather than a number because the setting also accepts the word "never".
    Json delay;
    int framesBeforeInit; // frames of 0.02 s after the root's creation that pass without init; -1: never
};

class InitDelayTest : public testing::SdkFixture, public ::testing::WithParamInterface<InitDelayCase>
{
};

TEST_P(InitDelayTest, InitFinishesAfterTheConfiguredDelay)
{
    PlaceAssetSettings({{"initDelaySeconds", GetParam().delay}});
    CorvexRoot::Create();
    int frames = 0;
    // The limit of 100 frames, 2 s, ends the loop for the case that never finishes and is far
    // beyond the longest real delay.
    while (!Corvex::IsInitFinished() && frames < 100)
    {
        RunFrames(1);
        ++frames;
    }
    // The counter includes the frame in which init finishes, hence the + 1 below. A delay of 0.1 s
    // lets 4 frames pass and finishes in the fifth, as 5 * 0.02 = 0.1; a delay of 0 finishes in
    // the first.
    const int expected = GetParam().framesBeforeInit;
    if (expected < 0)
        EXPECT_FALSE(Corvex::IsInitFinished());
    else
        EXPECT_EQ(frames, expected + 1);
}

INSTANTIATE_TEST_SUITE_P(Delays, InitDelayTest,
                         ::testing::Values(InitDelayCase{0, 0}, InitDelayCase{0.1, 4},
                                           InitDelayCase{"never", -1}));

} // namespace
} // namespace sdk
