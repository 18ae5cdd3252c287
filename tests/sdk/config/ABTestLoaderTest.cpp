/*
 * Checks the loader that holds the boot until the SDK is initialised, takes over the remote config
 * records and then loads Main. Boot() builds the SDK root, the store object and the loader; the
 * boot goes on at the SDK's init or after a delay, whichever comes first, and Main additionally
 * waits for the data store. The fixture notes the game time of every Main load, so tests can check
 * both when and how often it happened. Further tests look at the debug cohorts that force config
 * fields, at toasts and at the debugger page.
 */
#include "sdk/config/ABTestLoader.h"

#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/SystemInfo.h"
#include "engine/services/DebuggerScreen.h"
#include "foundation/tech/BinaryPrefs.h"
#include "foundation/tech/Database.h"
#include "foundation/tech/Toast.h"
#include "foundation/tech/ToastManager.h"
#include "sdk/boot/LoadingScene.h"
#include "sdk/config/ABTestDebugPage.h"
#include "sdk/config/CohortNames.h"
#include "tests/sdk/SdkFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace sdk
{
namespace
{
using Database = TavrinPackages::Tool::Data::Database;
using BinaryPrefs = TavrinPackages::Tech::BinaryPrefs::BinaryPrefs;
using TavrinPackages::Tech::ToastManager;

// Stands in for the framework's boot component: kept across loads, it starts the data store when its object
// wakes (or not).
bool g_StartStoreOnWake = true;
class StoreStarter : public engine::Component
{
    ENGINE_TYPE(StoreStarter, engine::Component)
public:
    void Awake() override
    {
        engine::Runtime::DontDestroyOnLoad(GetGameObject());
        // With the flag off its object can be activated while the store stays unstarted, which
        // holds Main back until a test starts the store itself.
        if (g_StartStoreOnWake)
            Database::Initialize({});
    }
};
ENGINE_REGISTER_TYPE(StoreStarter, "sdk.tests.StoreStarter") {}

// Reads a real asset from the source tree. A file that cannot be opened gives an empty string, not
// an error.
std::string SourceAsset(const std::string& path)
{
    std::ifstream in(std::string(CHISELRUN_SOURCE_DIR) + "/assets/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The boot: the SDK root, a loader in a "Preload" scene with an inactive store object, and a build list whose
// scenes are empty. Each load of "Main" is recorded with the game time it happened at.
class ABTestLoaderTest : public testing::SdkFixture
{
protected:
    void SetUp() override
    {
        SdkFixture::SetUp();
        // One test switches this global off, and its value would carry over to later tests, so it
        // is reset before each one.
        g_StartStoreOnWake = true;
        // Only the toast data is the project's own file; the build list and the database info are
        // minimal ones written here.
        engine::AssetSource::InstallMemory(
            {{"scenes/build.json",
              R"({"kind": "build-list", "scenes": ["scenes/Loading.json", "scenes/Preload.json", "scenes/Main.json"]})"},
             {"data/Database/DatabaseInfo.json",
              R"({"kind": "databaseInfo", "IdCounter": 1, "registryInfo": []})"},
             {"data/ToastData.json", SourceAsset("data/ToastData.json")}});
        ASSERT_TRUE(engine::SceneManager::LoadBuildList());
        // Reporting success without creating anything makes every scene load work and leave an
        // empty scene.
        engine::SceneManager::SetBuilder([](const engine::SceneEntry&, engine::Scene&) { return true; });
        m_LoadedToken = engine::SceneManager::SceneLoaded.Subscribe(
            [this](engine::Scene& scene, engine::LoadSceneMode)
            {
                if (scene.GetName() == "Main")
                    m_MainLoads.push_back(engine::Time::GameTime());
            });
    }
    void TearDown() override
    {
        // The handler writes to this fixture's m_MainLoads and must not outlive it.
        engine::SceneManager::SceneLoaded.Unsubscribe(m_LoadedToken);
        engine::SceneManager::SetBuilder(nullptr);
        engine::AssetSource::InstallMemory({});
        engine::SystemInfo::SetDebugBuild(false);
        SdkFixture::TearDown();
    }

    // The SDK finishes its init `initDelay` seconds after its root appears (none: never).
    void SetInitDelay(std::optional<double> initDelay)
    {
        nlohmann::ordered_json settings = {{"kind", "services"}};
        // A number is a delay in seconds, the string "never" means init does not come. The number
        // is wrapped explicitly so that both branches have one JSON type.
        settings["initDelaySeconds"] = initDelay ? nlohmann::ordered_json(*initDelay) : "never";
        PlaceAssetSettings(settings);
    }

    ABTestLoader& Boot()
    {
        CorvexRoot::Create();
        engine::GameObject& store = engine::GameObject::Create("Store");
        store.AddComponent<StoreStarter>();
        store.SetActive(false);
        // Tests read this handle to see whether the loader has activated the store's object yet.
        m_Store = &store;
        engine::GameObject& object = engine::GameObject::Create("ABTestLoader");
        // Kept inactive until databaseObjects is filled, so the loader wakes with its list
        // complete.
        object.SetActive(false);
        ABTestLoader& loader = *object.AddComponent<ABTestLoader>();
        loader.databaseObjects = {engine::Handle<engine::GameObject>(&store)};
        object.SetActive(true);
        return loader;
    }

    // A loader outside the boot (no SDK root): for its records and debug tools.
    static ABTestLoader& NewLoader()
    {
        return *engine::GameObject::Create("Loader").AddComponent<ABTestLoader>();
    }

    // Plays frames of 0.1 s until `seconds` of game time have passed.
    static void PlayUntil(double seconds)
    {
        // `seconds` is a point on the game clock, not a duration. The 1e-9 absorbs rounding: ten
        // steps of 0.1 added as doubles give 0.9999999999999999, which would otherwise cost an
        // eleventh frame.
        while (engine::Time::GameTime() + 1e-9 < seconds)
            RunFrames(1, 0.1);
    }

    std::vector<double> m_MainLoads;
    engine::EventToken m_LoadedToken;
    engine::Handle<engine::GameObject> m_Store;
};

TEST_F(ABTestLoaderTest, TheSdksInitLetsTheBootGoOnBeforeTheDelay)
{
    SetInitDelay(1.0);
    ABTestLoader& loader = Boot();
    PlayUntil(0.9);
    EXPECT_FALSE(loader.HasStarted());
    EXPECT_FALSE(m_Store->ActiveSelf());
    PlayUntil(1.3);
    EXPECT_TRUE(loader.HasStarted());
    EXPECT_TRUE(m_Store->ActiveSelf()) << "the store's objects wake when the boot goes on";
    ASSERT_EQ(m_MainLoads.size(), 1u);
    EXPECT_LE(m_MainLoads[0], 1.3 + 1e-6) << "the asynchronous load takes a frame or two";
    // Plays past the fallback delay, which would load Main a second time if it were still active.
    PlayUntil(5.0);
    EXPECT_EQ(m_MainLoads.size(), 1u) << "the delay no longer does anything";
}

TEST_F(ABTestLoaderTest, WithoutInitTheBootGoesOnAfterTheDelayAndALateInitDoesNothing)
{
    SetInitDelay(std::nullopt);
    ABTestLoader& loader = Boot();
    PlayUntil(3.0);
    EXPECT_FALSE(loader.HasStarted());
    EXPECT_TRUE(m_MainLoads.empty());
    PlayUntil(3.4);
    ASSERT_EQ(m_MainLoads.size(), 1u);
    // Still waiting at 3.0, the loader can go on at the 3.1 frame at the earliest, so an earlier
    // load would be wrong.
    EXPECT_GE(m_MainLoads[0], 3.1 - 1e-6);

    // The settings never deliver the init, so the callback is called by hand. The boot has already
    // gone on, so it must not load Main again.
    loader.OnCorvexInitFinished({});
    PlayUntil(4.0);
    EXPECT_EQ(m_MainLoads.size(), 1u);
}

TEST_F(ABTestLoaderTest, MainIsLoadedThroughTheLoadingSceneSoItsBarFollows)
{
    SetInitDelay(0.0);
    // A handle, because Main's load destroys this component: the handle then reads false where a
    // plain pointer would dangle.
    engine::Handle<LoadingScene> scene(engine::GameObject::Create("Loading").AddComponent<LoadingScene>());
    RunFrames(1); // its first frame asks for "Preload"
    const engine::AsyncOperation* preloadLoad = scene->CurrentLoad();
    ASSERT_NE(preloadLoad, nullptr);

    Boot();
    const engine::AsyncOperation* mainLoad = nullptr;
    for (int frame = 0; frame < 50 && m_MainLoads.empty(); ++frame)
    {
        RunFrames(1, 0.1);
        // The handle is tested first, as the frame just played may have removed the loading scene.
        // The operation is only compared with null afterwards, never read.
        if (scene && scene->CurrentLoad() != preloadLoad)
            mainLoad = scene->CurrentLoad();
    }
    ASSERT_EQ(m_MainLoads.size(), 1u);
    EXPECT_NE(mainLoad, nullptr) << "the loading scene ran the load of Main";
    EXPECT_FALSE(scene) << "Main replaced the loading scene";
}

TEST_F(ABTestLoaderTest, MainWaitsForTheDataStore)
{
    SetInitDelay(0.0);
    // Set after SetUp() has reset it and before Boot() creates the store object.
    g_StartStoreOnWake = false;
    ABTestLoader& loader = Boot();
    PlayUntil(4.0);
    // Starting and loading are separate steps: the loader has gone on, yet Main is held back.
    EXPECT_TRUE(loader.HasStarted());
    EXPECT_TRUE(m_MainLoads.empty()) << "no store, no Main: the loading screen stays";
    // Started late by hand, the store releases the waiting load within a few frames.
    Database::Initialize({});
    RunFrames(5);
    EXPECT_EQ(m_MainLoads.size(), 1u);
}

TEST_F(ABTestLoaderTest, RecordsStartAsDefaultsAndTakeTheRemoteItemsWhenTheBootGoesOn)
{
    SetInitDelay(0.0);
    nlohmann::ordered_json settings = {{"kind", "services"}, {"initDelaySeconds", 0}};
    // Items are keyed by the record's name and give only the fields they change.
    settings["items"]["GeneralConfig"] = {{"ChiselSpeedMax", 25}};
    settings["items"]["WheelOfFortuneConfig"] = {{"UseWOF", true}};
    PlaceAssetSettings(settings);
    ABTestLoader& loader = Boot();
    // Read before the first frame: even with a zero init delay the remote values arrive only while
    // frames are played.
    EXPECT_EQ(loader.generalConfig, GeneralConfig());
    RunFrames(3);
    ASSERT_TRUE(loader.HasStarted());
    EXPECT_EQ(loader.generalConfig.ChiselSpeedMax, 25);
    EXPECT_TRUE(loader.wheelConfig.UseWOF);
    EXPECT_EQ(loader.energyConfig, EnergyConfig()) << "no item: the defaults";
    EXPECT_EQ(ABTestLoader::Instance(), &loader);
}

// Each debug action stores its cohort; LoadFakeConfigs then changes exactly the cohort's fields. The records
// start from `remote` (as remote items would set them), where every field the cohort forces holds another
// value than the forced one, so a forced value that happens to be the default still shows.
using Records = std::function<void(ABTestLoader&)>;
// One debug action and its effect. An empty `remote` starts from the defaults; an empty `expect`
// means the cohort must leave the records as they are.
struct FakeCase
{
    const char* cohort;
    void (ABTestLoader::*store)();
    Records remote;
    Records expect; // applied after `remote`: what LoadFakeConfigs must give
};

class DebugCohortTest : public ABTestLoaderTest, public ::testing::WithParamInterface<FakeCase>
{
};

// Compares the four config records only; the stored cohort plays no part in it.
bool SameRecords(const ABTestLoader& a, const ABTestLoader& b)
{
    return a.generalConfig == b.generalConfig && a.energyConfig == b.energyConfig &&
           a.currencyConfig == b.currencyConfig && a.wheelConfig == b.wheelConfig;
}

TEST_P(DebugCohortTest, ForcesOnlyItsFields)
{
    const FakeCase& c = GetParam();
    ABTestLoader& loader = NewLoader();
    // Lives without a game object and serves only as a holder of records to compare with.
    ABTestLoader expected;
    if (c.remote)
    {
        c.remote(loader);
        c.remote(expected);
    }
    (loader.*c.store)();
    EXPECT_EQ(loader.DebugCohort(), c.cohort);
    EXPECT_EQ(BinaryPrefs::GetString("Debug_Cohort", ""), c.cohort);
    const bool changesSomething = static_cast<bool>(c.expect);
    if (c.expect)
        c.expect(expected);
    // Runs before LoadFakeConfigs(): storing a cohort alone must not touch the records. It also
    // guards the case itself, as equal records would let the test pass even if nothing were
    // forced. For Control, with no `expect`, the records have to match here.
    EXPECT_EQ(SameRecords(loader, expected), !changesSomething)
        << "the remote values must differ from the forced";
    loader.LoadFakeConfigs();
    EXPECT_EQ(loader.generalConfig, expected.generalConfig);
    EXPECT_EQ(loader.energyConfig, expected.energyConfig);
    EXPECT_EQ(loader.currencyConfig, expected.currencyConfig);
    EXPECT_EQ(loader.wheelConfig, expected.wheelConfig);
}

INSTANTIATE_TEST_SUITE_P(
    Cohorts, DebugCohortTest,
    ::testing::Values(FakeCase{"FasterGame",
                               &ABTestLoader::CALLBACK_FasterGame,
                               {},
                               [](ABTestLoader& l)
                               {
                                   l.generalConfig.ChiselSpeedMax = 20;
                                   l.generalConfig.ChiselAcceleration = 3;
                                   l.generalConfig.ChiselSpeedMin = 14;
                               }},
                      FakeCase{"DoubleCoinRV",
                               &ABTestLoader::CALLBACK_DoubleCoinsRV,
                               {},
                               [](ABTestLoader& l) { l.generalConfig.MultiplyCoins = true; }},
                      FakeCase{"ReduceFeverPoint",
                               &ABTestLoader::CALLBACK_ReducedFeverPoint,
                               {},
                               [](ABTestLoader& l)
                               {
                                   l.generalConfig.FeverTriggerLength = 15;
                                   l.generalConfig.FeverTriggerDelay = 3;
                               }},
                      FakeCase{"Control",
                               &ABTestLoader::CALLBACK_Control,
                               [](ABTestLoader& l)
                               {
                                   // Values away from the defaults would expose a Control that
                                   // resets records instead of leaving them alone.
                                   l.generalConfig.ChiselSpeedMax = 25;
                                   l.energyConfig.UseEnergy = true;
                                   l.wheelConfig.UseWOF = true;
                               },
                               {}},
                      FakeCase{"Energy", &ABTestLoader::CALLBACK_Energy,
                               [](ABTestLoader& l) { l.energyConfig.Lives = true; },
                               [](ABTestLoader& l)
                               {
                                   // Energy and Lives share UseEnergy and differ in the Lives
                                   // field, so a remote true has to be turned off here.
                                   l.energyConfig.UseEnergy = true;
                                   l.energyConfig.Lives = false;
                               }},
                      FakeCase{"Lives",
                               &ABTestLoader::CALLBACK_Lives,
                               {},
                               [](ABTestLoader& l)
                               {
                                   l.energyConfig.UseEnergy = true;
                                   l.energyConfig.Lives = true;
                               }},
                      FakeCase{"AutoUnlock", &ABTestLoader::CALLBACK_AutoUnlock,
                               [](ABTestLoader& l) { l.generalConfig.MultiplyCoins = true; },
                               [](ABTestLoader& l)
                               {
                                   // The multiplier is 5 here too, but switched off: MultiplyCoins
                                   // goes from true to false. AutoUnlockX5 forces the same fields
                                   // with it on.
                                   l.currencyConfig.UseGradualUnlocks = true;
                                   l.generalConfig.CoinMultiplier = 5;
                                   l.generalConfig.MultiplyCoins = false;
                               }},
                      FakeCase{"AutoUnlockX5",
                               &ABTestLoader::CALLBACK_AutoUnlockX5,
                               {},
                               [](ABTestLoader& l)
                               {
                                   l.currencyConfig.UseGradualUnlocks = true;
                                   l.generalConfig.CoinMultiplier = 5;
                                   l.generalConfig.MultiplyCoins = true;
                               }},
                      FakeCase{"WOFEnd", &ABTestLoader::CALLBACK_WOFEnd,
                               [](ABTestLoader& l) { l.wheelConfig.Use3DWheel = true; },
                               [](ABTestLoader& l)
                               {
                                   // Use3DWheel is not among the forced fields, so the remote true
                                   // must survive; the 3D cohorts set it themselves.
                                   l.wheelConfig.UseWOF = true;
                                   l.wheelConfig.ShowOnGameComplete = true;
                               }},
                      FakeCase{"WOFIngame", &ABTestLoader::CALLBACK_WOFStart,
                               [](ABTestLoader& l) { l.wheelConfig.ShowOnGameComplete = true; },
                               [](ABTestLoader& l)
                               {
                                   // The stored name is WOFIngame, not the WOFStart of the method.
                                   // ShowOnGameComplete has to go from true to false, where WOFEnd
                                   // forces it to true.
                                   l.wheelConfig.UseWOF = true;
                                   l.wheelConfig.ShowOnGameComplete = false;
                               }},
                      FakeCase{"WOF3DEndGame",
                               &ABTestLoader::CALLBACK_WOF3DEnd,
                               {},
                               [](ABTestLoader& l)
                               {
                                   l.wheelConfig.UseWOF = true;
                                   l.wheelConfig.Use3DWheel = true;
                                   l.wheelConfig.ShowOnGameComplete = true;
                               }},
                      FakeCase{"WOF3DStart", &ABTestLoader::CALLBACK_WOF3DStart,
                               [](ABTestLoader& l) { l.wheelConfig.ShowOnGameComplete = true; },
                               [](ABTestLoader& l)
                               {
                                   l.wheelConfig.UseWOF = true;
                                   l.wheelConfig.Use3DWheel = true;
                                   l.wheelConfig.ShowOnGameComplete = false;
                               }},
                      FakeCase{"AdvancedLootBoxes", &ABTestLoader::CALLBACK_AdvancedLootboxes,
                               [](ABTestLoader& l) { l.generalConfig.EndGameMultiplier = 3; },
                               [](ABTestLoader& l)
                               {
                                   // The remote 3 has to be overwritten by 2, so the multiplier is
                                   // forced along with its switch.
                                   l.generalConfig.UseEndGameMultipliers = true;
                                   l.generalConfig.EndGameMultiplier = 2;
                               }},
                      FakeCase{"AdBeforeEnd", &ABTestLoader::CALLBACK_AdbeforeEnd,
                               [](ABTestLoader& l) { l.generalConfig.ShowBeforeCompleteScreen = false; },
                               [](ABTestLoader& l) { l.generalConfig.ShowBeforeCompleteScreen = true; }}));

TEST_F(ABTestLoaderTest, TheDebugCohortIsControlUntilOneIsStored)
{
    ABTestLoader& loader = NewLoader();
    // Nothing has been stored yet, so the name falls back to Control, which forces no field.
    EXPECT_EQ(loader.DebugCohort(), "Control");
    loader.wheelConfig.UseWOF = true; // a value taken from the remote item stays
    loader.LoadFakeConfigs();
    EXPECT_TRUE(loader.wheelConfig.UseWOF);
    EXPECT_EQ(loader.generalConfig, GeneralConfig());
}

TEST_F(ABTestLoaderTest, DebugMessagesShowAsToastsOneIntervalApart)
{
    ABTestLoader& loader = NewLoader();
    loader.ShowDebugMessages(0.5f, {"first", "second"});
    std::vector<std::string> shown;
    const auto messages = [&]
    {
        std::vector<std::string> texts;
        for (TavrinPackages::Tech::Toast* toast : ToastManager::Toasts())
            texts.push_back(toast->Message());
        return texts;
    };
    // Steps of 0.125 are exact in binary, so the clock carries no rounding. With an interval of
    // 0.5 the first toast is due at 0.5 and the second at 1.0; the checks at 0.375, 0.625 and
    // 1.125 fall clearly on either side.
    RunFrames(3, 0.125); // 0.375 s
    EXPECT_TRUE(messages().empty());
    RunFrames(2, 0.125); // 0.625 s
    EXPECT_EQ(messages(), std::vector<std::string>{"first"});
    RunFrames(4, 0.125); // 1.125 s
    EXPECT_EQ(messages(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(ABTestLoaderTest, CohortComparisonsAreExactAndDefaultMatchesNone)
{
    PlaceAssetSettings({{"kind", "services"}, {"initDelaySeconds", 0}, {"cohort", "BossLevel"}});
    CorvexRoot::Create();
    EXPECT_FALSE(IsPlayerCohort(CohortNames::kBossLevel)) << "\"Default\" until init has finished";
    // With a zero init delay two frames are enough for the SDK to finish, after which the cohort
    // from the settings counts.
    RunFrames(2);
    EXPECT_TRUE(IsPlayerCohort(CohortNames::kBossLevel));
    EXPECT_FALSE(IsPlayerCohort(CohortNames::kThreeLives));
    // Differs from the set cohort in case only, so the comparison must not fold letters.
    EXPECT_FALSE(IsPlayerCohort("bosslevel"));
}

TEST_F(ABTestLoaderTest, TheDebuggerPageStoresTheDebugCohortItsButtonNames)
{
    ABTestLoader& loader = NewLoader();
    // The page is given no loader, yet the press below has to reach the one just created.
    ABTestDebugPage page;
    engine::DebuggerScreen screen;
    page.SetupScreen(screen);
    ASSERT_NE(screen.Find("Debug cohort"), nullptr);
    EXPECT_EQ(screen.Find("Debug cohort")->value, "Control");
    // The two cohorts have separate sources: the debug one is the stored choice, here Control by
    // fallback, while the player's comes from the SDK, which has no root in this test.
    EXPECT_EQ(screen.Find("Player cohort")->value, "Default");
    ASSERT_TRUE(screen.Press("WOFIngame"));
    EXPECT_EQ(loader.DebugCohort(), "WOFIngame");
}

} // namespace
} // namespace sdk
