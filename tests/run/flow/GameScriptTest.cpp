/*
 * Checks the run controller in a small scene: the order in which it starts the other managers, the
 * main menu and the start of a run, points, coins and keys, winning and losing, and the report of
 * a run. MakeScene stores the level, builds the state machine, the level manager and the
 * controller, and records state changes from then on. Managers that a test adds are optional, and
 * several tests check that the controller goes on without them. Static events and the replaceable
 * Links let a test watch the controller or stand in for features such as energy, the wheel and the
 * chest room.
 */
#include "run/flow/GameScript.h"

#include "course/background/BackgroundLoop.h"
#include "course/finish/FinishLineScript.h"
#include "course/level/LevelManagerScript.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/services/AnalyticsLog.h"
#include "meta/economy/CurrencyHelper.h"
#include "meta/economy/SkinHelper.h"
#include "run/ambience/ColorTheme.h"
#include "run/ambience/SoundManager.h"
#include "run/ambience/ThemeManagerScript.h"
#include "run/ambience/TimeManager.h"
#include "run/camera/CameraScript.h"
#include "run/flow/GameStateManager.h"
#include "run/flow/RunReport.h"
#include "run/gameplay/FeverScript.h"
#include "run/score/MultiplicatorScript.h"
#include "run/score/ScoreManager.h"
#include "run/score/TrackerManager.h"
#include "screens/framework/AnalyticsController.h"
#include "screens/framework/UIManager.h"
#include "tests/sdk/SdkFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace run
{
namespace
{

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The main scene's spine: the SDK's root, the state machine, the level manager and the run controller with
// its helpers, the level index stored beforehand (2 unless a test says otherwise, so the first frame does not
// start a run).
class GameScriptTest : public sdk::testing::SdkFixture
{
protected:
    // The SDK's root is started before any test builds its scene.
    void SetUp() override
    {
        SdkFixture::SetUp();
        StartSdk();
    }
    void TearDown() override
    {
        // The event is static and its handler holds a pointer to this fixture, so it has to be
        // removed before the fixture goes away; a later state change would otherwise write into a
        // dead list.
        GameStateManager::OnGameStateChanged.Unsubscribe(stateToken);
        SdkFixture::TearDown();
    }
    // Managers that the controller should start have to be created before this call, since their
    // start-up happens during it and not in the first frame.
    GameScript& MakeScene(int level = 2)
    {
        // The index is stored before the level manager exists, so that the manager finds it. With
        // 1 the first frame would start the run at once.
        engine::Preferences::SetInt(course::LevelManagerScript::c_CurrentLevelKey, level);
        states = engine::GameObject::Create("States").AddComponent<GameStateManager>();
        levels = engine::GameObject::Create("Levels").AddComponent<course::LevelManagerScript>();
        engine::GameObject& object = engine::GameObject::Create("Game");
        // The two helpers go on the same object and ahead of the controller, which looks for them
        // when it starts.
        currency = object.AddComponent<meta::CurrencyHelper>();
        object.AddComponent<meta::SkinHelper>();
        game = object.AddComponent<GameScript>();
        // Subscribing last keeps changes made during the build out of the list, so it holds what
        // the first frame and the later calls cause.
        stateToken =
            GameStateManager::OnGameStateChanged.Subscribe([this](GameState s) { changes.push_back(s); });
        return *game;
    }

    // A fever gauge past its first frame, shown, so that only a later hide can put it away.
    FeverScript& MakeShownGauge()
    {
        // This runs a frame of its own, so it has to be called before MakeScene; afterwards it
        // would use up the controller's first frame, which several tests examine.
        FeverScript& gauge = *engine::GameObject::Create("FeverGauge").AddComponent<FeverScript>();
        RunFrames(1);
        gauge.ShowFever();
        return gauge;
    }

    // The custom events of one name, oldest first.
    static std::vector<nlohmann::ordered_json> CustomEvents(std::string_view name)
    {
        std::vector<nlohmann::ordered_json> events = engine::AnalyticsLog::LinesOfKind("custom");
        // The lines of the kind "custom" keep their logged order when the other names are erased,
        // so the results can be compared as a sequence.
        std::erase_if(events, [name](const nlohmann::ordered_json& event) { return event["name"] != name; });
        return events;
    }

    // These four stay null until MakeScene fills them.
    GameStateManager* states = nullptr;
    course::LevelManagerScript* levels = nullptr;
    meta::CurrencyHelper* currency = nullptr;
    GameScript* game = nullptr;
    // The states in the order they were entered since MakeScene subscribed.
    std::vector<GameState> changes;
    engine::EventToken stateToken;
};

TEST_F(GameScriptTest, TheHelpersAreFoundAndTheManagersStartInOrder)
{
    // The time manager remembers the physics step and the theme manager the saw colour at their start-up:
    // each of the neighbouring steps changes what they read, so what they kept tells when they started.
    auto* time = engine::GameObject::Create("TimeManager").AddComponent<TimeManager>();
    auto* themes = engine::GameObject::Create("ThemeManager").AddComponent<ThemeManagerScript>();
    themes->SawMaterial = engine::Material::Create("Lit", "Saw");
    engine::Material& saw = *themes->SawMaterial;
    engine::Time::SetFixedDeltaTime(0.01);

    // The background loop's start-up copies its zone list: the count tells whether it came before the level.
    auto* background = engine::GameObject::Create("Background").AddComponent<course::BackgroundLoop>();
    background->m_ZoningDatas.emplace_back(std::make_shared<const course::ZoningData>());
    std::vector<std::string> order;
    const TrackerManager& tracker = *engine::GameObject::Create("Tracker").AddComponent<TrackerManager>();
    const screens::UIManager& ui =
        *engine::GameObject::Create("UIManager").AddComponent<screens::UIManager>();
    // The handler runs at the moment the level manager finishes, which splits the start-up in two:
    // what is already visible here started earlier, the rest later. It then changes the saw colour
    // and the physics step, so managers that start afterwards pick up the new values.
    course::LevelManagerScript::OnInitCompleted.Subscribe(
        [&](course::LevelManagerScript&)
        {
            if (background->ZoneCount() == 1)
                order.push_back("background");
            order.push_back("level");
            if (ui.IsInitialized())
                order.push_back("ui");
            saw.SetColor(engine::Color::Green());
            engine::Time::SetFixedDeltaTime(0.04);
        });
    MakeScene();
    // No "ui" entry means the screen manager had not started when the level was ready; the next
    // check shows that it has by the end.
    EXPECT_THAT(order, ElementsAre("background", "level"));
    EXPECT_TRUE(ui.IsInitialized()) << "the screen manager starts after the level manager";
    // 0.01 is the step from before the level was ready. Had the time manager started later, it
    // would have kept the 0.04 set in the handler.
    EXPECT_FLOAT_EQ(time->initFixedDeltaTime, 0.01f) << "the time manager starts first";
    // Green was set in the handler, so the theme manager must have read the material after it.
    EXPECT_EQ(themes->InitSawColor, engine::Color::Green()) << "the theme manager starts after the level";
    EXPECT_NE(tracker.CurrentRunData(), nullptr) << "the tracker starts last";
    EXPECT_EQ(game->CurrencyHelper(), currency);
    EXPECT_NE(game->SkinHelper(), nullptr);
}

// With a single theme in the list the draw has one possible result, so the test can name it
// without depending on chance.
TEST_F(GameScriptTest, EachMainMenuDrawsTheLevelsTheme)
{
    auto* themes = engine::GameObject::Create("ThemeManager").AddComponent<ThemeManagerScript>();
    auto* theme = engine::GameObject::Create("Theme").AddComponent<ColorTheme>();
    themes->ColorThemes.push_back(theme);
    MakeScene();
    EXPECT_EQ(themes->CurrentTheme.Get(), nullptr);
    RunFrames(1);
    EXPECT_EQ(themes->CurrentTheme.Get(), theme) << "the first frame opens the main menu";
    // Clearing the theme lets the second menu's draw be seen; otherwise the theme left by the
    // first would pass the check.
    themes->CurrentTheme = nullptr;
    game->MainMenu();
    EXPECT_EQ(themes->CurrentTheme.Get(), theme);
}

// The first menu after a launch stays in IDLE. Each later one goes straight to PLAY unless energy
// is in use and none is left.
TEST_F(GameScriptTest, TheFirstMainMenuWaitsAndLaterOnesStartWhenEnergyAllows)
{
    MakeScene(2);
    RunFrames(1);
    EXPECT_EQ(states->CurrentState(), GameState::IDLE) << "the first main menu of a launch waits for a tap";

    struct EnergyCase
    {
        bool inUse;
        int energy;
        GameState after;
    };
    // The last case begins in the PLAY left by the one before it, so its IDLE must come from the
    // menu itself and is not simply a state that was never changed.
    const EnergyCase cases[] = {
        {false, 0, GameState::PLAY}, {true, 3, GameState::PLAY}, {true, 0, GameState::IDLE}};
    for (const EnergyCase& c : cases)
    {
        // The case is captured by copy, because the links outlive this turn of the loop and its
        // variable.
        GameScript::Links.IsEnergyInUse = [c] { return c.inUse; };
        GameScript::Links.CurrentEnergy = [c] { return c.energy; };
        game->MainMenu();
        EXPECT_EQ(states->CurrentState(), c.after) << c.inUse << " " << c.energy;
    }
}

// On level 1 the first frame passes through the menu and on into the run, so both states appear,
// in that order, after a single frame.
TEST_F(GameScriptTest, OnLevelOneTheFirstFrameStartsTheRunAndHidesTheFeverGauge)
{
    FeverScript& gauge = MakeShownGauge();
    MakeScene(1);
    RunFrames(1);
    EXPECT_THAT(changes, ElementsAre(GameState::IDLE, GameState::PLAY));
    EXPECT_TRUE(gauge.IsHidden);
    EXPECT_FALSE(game->DidRevive());
}

// The counterpart of the level 1 test: the menu of level 2 waits, and a gauge that was shown stays
// shown.
TEST_F(GameScriptTest, OnLaterLevelsTheFirstFrameLeavesTheFeverGaugeAlone)
{
    FeverScript& gauge = MakeShownGauge();
    MakeScene(2);
    RunFrames(1);
    EXPECT_FALSE(gauge.IsHidden);
}

// Marks lie one unit apart beginning at 0, so a length of 0.1 has already passed the first. That
// mark is used up although no score manager exists, which is why 1.05 pays for one mark and not
// two.
TEST_F(GameScriptTest, PointMarksAreCountedAsSoonAsTheLengthPassesThem)
{
    MakeScene(3);
    game->AddPoints(0.1f);
    EXPECT_EQ(game->GetLevelScore(), 0) << "no score manager: nothing to add to";

    ScoreManager& score = *engine::GameObject::Create("ScoreManager").AddComponent<ScoreManager>();
    MultiplicatorScript& multiplicator =
        *engine::GameObject::Create("Multiplicator").AddComponent<MultiplicatorScript>();
    std::vector<int> points;
    ScoreManager::OnScoreAdded.Subscribe([&](int added) { points.push_back(added); });
    game->AddPoints(0.95f); // 1.05: mark 2
    game->AddPoints(0.2f);
    // The second call brings the length to 1.25, which passes no mark, and then no event is raised
    // at all, not even one of 0 points.
    EXPECT_THAT(points, ElementsAre(3)) << "one mark at level 3, then none";
    multiplicator.SetMultiplicator(2);
    GameScript::Links.WheelScoreMultiplier = [] { return std::optional<float>(1.5f); };
    game->AddPoints(2.0f); // 3.25: marks 3 and 4
    // Two marks at level 3 with the multiplicator 2 and the wheel's 1.5 give 2 * 3 * 2 * 1.5 = 18.
    // They arrive as one event, and 3 + 18 = 21 is the score.
    EXPECT_THAT(points, ElementsAre(3, 18));
    EXPECT_EQ(score.CurrentScore(), 21);
}

// A score of 40 against a best of 50 changes nothing, while 70 replaces the best and is also
// written to the preferences, where it outlasts the run.
TEST_F(GameScriptTest, TheFinalGameOverRaisesTheBestScoreOnlyWhenBeaten)
{
    MakeScene();
    ScoreManager& score = *engine::GameObject::Create("ScoreManager").AddComponent<ScoreManager>();
    score.SetBestScore(50);
    score.SetCurrentScore(40);
    game->RealGameOver();
    EXPECT_EQ(score.BestScore(), 50);
    score.SetCurrentScore(70);
    game->RealGameOver();
    EXPECT_EQ(score.BestScore(), 70);
    EXPECT_EQ(engine::Preferences::GetInt(ScoreManager::c_BestScoreKey), 70);
}

// The first coin is paid as soon as any length is dug and the next beyond 4. The lengths add up
// across calls: 0.1, then 3.9, then 4.1.
TEST_F(GameScriptTest, CoinMarksAreFourUnitsApartAndPaidThroughCredits)
{
    MakeScene();
    game->AddCoins(0.1f);
    EXPECT_EQ(game->Credits(), 1);
    game->AddCoins(3.8f);
    EXPECT_EQ(game->Credits(), 1) << "3.9 has not passed the mark at 4";
    game->AddCoins(0.2f);
    EXPECT_EQ(game->Credits(), 2);
}

// SetCredits takes the new balance and not an amount, so the controller works out the gain by
// itself and multiplies just that part.
TEST_F(GameScriptTest, CreditsGainsAreMultipliedByTheWheelAndRefusedSpendsChangeNothing)
{
    MakeScene();
    std::vector<int> changed;
    std::vector<int> added;
    GameScript::OnCreditsChanged.Subscribe([&](int balance) { changed.push_back(balance); });
    GameScript::OnCreditsAdded.Subscribe([&](int amount) { added.push_back(amount); });

    EXPECT_TRUE(game->SetCredits(100));
    GameScript::Links.WheelCoinMultiplier = [] { return std::optional<float>(2.0f); };
    // The gain is 110 - 100 = 10, doubled to 20, so the balance ends at 120 and not at the 110
    // asked for. Callers must read the balance back.
    EXPECT_TRUE(game->SetCredits(110));
    EXPECT_EQ(game->Credits(), 120);
    EXPECT_TRUE(game->SetCredits(game->Credits() - 100)) << "a spend is never multiplied";
    EXPECT_EQ(game->Credits(), 20);
    EXPECT_THAT(changed, ElementsAre(100, 120, 20));
    // The spend raised a balance change but no gain, so this list has two entries where the other
    // has three. It carries the multiplied 20, not the 10.
    EXPECT_THAT(added, ElementsAre(100, 20));
    EXPECT_EQ(game->CoinsCollectedInLevel, 20);

    // The new balance would be -30, which is refused as a whole: the return value is false, and
    // the balance, the stored value and the level's coins keep their values.
    EXPECT_FALSE(game->SetCredits(game->Credits() - 50));
    EXPECT_EQ(game->Credits(), 20);
    EXPECT_THAT(changed, ElementsAre(100, 120, 20)) << "no event for a refused spend";
    EXPECT_EQ(engine::Preferences::GetInt(GameScript::c_CreditsKey), 20);
    EXPECT_EQ(game->CoinsCollectedInLevel, 20);
}

// Going from 0 to 2 raises the event; going down to 1 does not, and -3 is stored as 0.
TEST_F(GameScriptTest, KeysRaiseOnlyWhenTheyGrowAndSwitchesDefaultToOn)
{
    MakeScene();
    std::vector<int> raised;
    GameScript::OnKeyCollected.Subscribe([&](int keys) { raised.push_back(keys); });
    EXPECT_EQ(game->KeyCollected(), 0);
    EXPECT_TRUE(game->Vibration());
    EXPECT_TRUE(game->Sound());
    game->SetKeyCollected(2);
    game->SetKeyCollected(1);
    game->SetKeyCollected(-3);
    EXPECT_THAT(raised, ElementsAre(2));
    EXPECT_EQ(game->KeyCollected(), 0);

    game->SetSound(false);
    // The fallback of -1 tells a stored 0 from a missing entry, which would read as on.
    EXPECT_EQ(engine::Preferences::GetInt(GameScript::c_SoundKey, -1), 0);
    EXPECT_FALSE(game->Sound());
}

// The keys are spent when a chest room is really shown. Without one the callback runs inside the
// call, so the caller's flow does not get stuck.
TEST_F(GameScriptTest, WithoutAChestRoomTheKeysAreKeptAndTheCallerGoesOnAtOnce)
{
    MakeScene();
    game->SetKeyCollected(3);
    int closed = 0;
    game->OpenChestRoom([&] { ++closed; });
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(game->KeyCollected(), 3);

    std::function<void()> onClosed;
    // The link keeps the callback instead of calling it, which leaves the room open until the test
    // closes it. Returning true tells the controller that a room was shown.
    GameScript::Links.DisplayChestRoom = [&](std::function<void()> callback)
    {
        onClosed = std::move(callback);
        return true;
    };
    game->OpenChestRoom([&] { ++closed; });
    EXPECT_EQ(game->KeyCollected(), 0);
    // The keys are gone already, but the caller must wait: the count rises to 2 only once the room
    // has been closed.
    EXPECT_EQ(closed, 1);
    onClosed();
    EXPECT_EQ(closed, 2);
}

// The level that is won, the number of zones in the background and whether the win must report a
// map.
struct MapCase
{
    int wonLevel;
    int zones;
    bool reported;
};

// With two zones, winning level 4 or 9 moves on to another zone, while winning 5 stays in the same
// one. With one zone or none there is nothing to change to, so the same level 4 reports nothing.
TEST_F(GameScriptTest, WinningRaisesTheLevelAndReportsAMapWhenTheZoneChanges)
{
    MakeScene();
    engine::GameObject::Create("Analytics").AddComponent<screens::AnalyticsController>();
    const MapCase cases[] = {{4, 2, true}, {5, 2, false}, {9, 2, true}, {4, 0, false}, {4, 1, false}};
    for (const MapCase& c : cases)
    {
        engine::GameObject& object = engine::GameObject::Create("Background");
        auto* background = object.AddComponent<course::BackgroundLoop>();
        for (int i = 0; i < c.zones; ++i)
        {
            auto zone = std::make_shared<course::ZoningData>();
            zone->m_ZoneName = "Zone" + std::to_string(i);
            background->m_ZoningDatas.emplace_back(std::shared_ptr<const course::ZoningData>(zone));
        }
        // The zones are added before Init, which copies the list; zones added later would not be
        // counted.
        background->Init();
        levels->SetCurrentLevelIndex(c.wonLevel);
        // The name is read before the win, because GameWon raises the level index and the current
        // zone may then be the next one.
        const std::string wonZone = c.zones > 0 ? background->CurrentZone()->m_ZoneName : "";
        // The log is emptied for each case so that the count below covers this win alone.
        engine::AnalyticsLog::ResetForTests();
        game->GameWon();
        EXPECT_EQ(levels->CurrentLevelIndex(), c.wonLevel + 1);
        const std::vector<nlohmann::ordered_json> maps = CustomEvents("map_unlocked");
        ASSERT_EQ(maps.size(), c.reported ? 1u : 0u) << c.wonLevel << " with " << c.zones << " zones";
        if (c.reported)
        {
            const nlohmann::ordered_json& properties = maps[0]["properties"];
            EXPECT_EQ(properties["name"], wonZone) << "the zone of the level just won";
            EXPECT_EQ(properties["cost"], 0);
            EXPECT_EQ(properties["location"], "ProgressionUnlock");
        }
        // The background is removed, and a frame run, before the next case makes its own, so that
        // two with different zone counts do not exist side by side.
        engine::Runtime::Destroy(&object);
        RunFrames(1);
    }
}

TEST_F(GameScriptTest, TheMenuTheStartTheWinAndTheFinalLossAreReportedToTheAnalyticsController)
{
    engine::GameObject::Create("Analytics").AddComponent<screens::AnalyticsController>();
    ScoreManager& score = *engine::GameObject::Create("ScoreManager").AddComponent<ScoreManager>();
    MakeScene();
    RunFrames(1);
    // The links are set after the first menu has been opened, so the two views differ: the first
    // reports -1 for energy not in use, the second the 4 given here.
    GameScript::Links.IsEnergyInUse = [] { return true; };
    GameScript::Links.CurrentEnergy = [] { return 4; };
    game->MainMenu();
    // The score is set right before the win and changed before the loss, so each finished line
    // shows that it took the score of its own moment.
    score.SetCurrentScore(120);
    game->StartGame();
    game->GameWon();
    score.SetCurrentScore(75);
    game->RealGameOver();

    std::vector<int> energies;
    for (const nlohmann::ordered_json& view : CustomEvents("main_view"))
        energies.push_back(view["properties"]["energy_count"].get<int>());
    EXPECT_THAT(energies, ElementsAre(-1, 4)) << "without energy in use, then with 4";
    EXPECT_EQ(CustomEvents("skin_used").size(), 1u);
    const std::vector<nlohmann::ordered_json> finished = engine::AnalyticsLog::LinesOfKind("game_finished");
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[0]["status"], "complete");
    EXPECT_EQ(finished[0]["score"], 120);
    EXPECT_EQ(finished[1]["status"], "fail");
    EXPECT_EQ(finished[1]["score"], 75);
}

// Makes the same calls as the test above but without the controller: nothing may be logged, and
// the flow must still end in PLAY.
TEST_F(GameScriptTest, WithoutAnAnalyticsControllerTheRunGoesOnUnreported)
{
    MakeScene();
    RunFrames(1);
    game->MainMenu();
    game->StartGame();
    game->GameWon();
    game->RealGameOver();
    EXPECT_EQ(states->CurrentState(), GameState::PLAY);
    EXPECT_TRUE(engine::AnalyticsLog::LinesOfKind("game_finished").empty());
    for (const char* name : {"main_view", "skin_used", "map_unlocked"})
        EXPECT_TRUE(CustomEvents(name).empty()) << name;
}

TEST_F(GameScriptTest, CrossingTheFinishLineHidesTheGaugeStepsTheCameraBackAndEntersFinishMode)
{
    engine::GameObject& rig = engine::GameObject::Create("CameraRig");
    engine::GameObject& holder = engine::GameObject::Create("CameraShake", &rig.GetTransform());
    // The holder is moved away from the origin so that local and world positions differ. If the
    // camera's target were taken as a world position, the local values checked below would be off
    // by this offset.
    holder.GetTransform().SetPosition({3, 4, 5}); // the camera's target is in this space, not the world's
    engine::Transform& camera = engine::GameObject::Create("Main Camera", &holder.GetTransform())
                                    .AddComponent<CameraScript>()
                                    ->GetTransform();
    FeverScript& gauge = MakeShownGauge();
    MakeScene();
    // The camera moves on a spring, so the frames let it come to rest; the exact comparisons here
    // and after the finish line depend on it.
    RunFrames(250); // the 1 s spring has settled
    ASSERT_EQ(camera.GetLocalPosition(), engine::Vector3(0, 0, -20)) << "the main menu's pose";
    ASSERT_FALSE(game->FinishMode);
    ASSERT_FALSE(gauge.IsHidden);

    course::FinishLineScript::OnFinishLine.Raise();
    EXPECT_TRUE(game->FinishMode);
    EXPECT_TRUE(gauge.IsHidden);
    RunFrames(250);
    // The finish pose lies ten units behind the menu's, from -20 to -30 along z, with x and y
    // unchanged.
    EXPECT_EQ(camera.GetLocalPosition(), engine::Vector3(0, 0, -30));

    game->MainMenu();
    EXPECT_FALSE(game->FinishMode);
    game->SetEnabled(false);
    // The gauge was hidden by the first crossing. Showing it again makes a second hide visible, so
    // the check below can tell that the disabled controller did not react.
    gauge.ShowFever();
    course::FinishLineScript::OnFinishLine.Raise();
    EXPECT_FALSE(game->FinishMode) << "a disabled run controller has left the event";
    EXPECT_FALSE(gauge.IsHidden);
}

TEST_F(GameScriptTest, TheRunReportNamesItsValues)
{
    // The report is made before any manager exists. Every name must be there even so, with null as
    // its value, so a reader of the report can count on the full set of keys.
    nlohmann::ordered_json empty = RunReport();
    std::vector<std::string> names;
    for (const auto& [name, value] : empty.items())
    {
        names.push_back(name);
        EXPECT_TRUE(value.is_null()) << name << " without managers";
    }
    // The ordered JSON type keeps the order of insertion, so this fixes the order of the names as
    // well as the names.
    EXPECT_THAT(names, ElementsAre("state", "level", "chiselX", "chiselZ", "chiselSpeed", "bladeDown",
                                   "lengthDug", "lengthToDig", "score", "bestScore", "coins", "keys",
                                   "pathElements", "outcome", "rollsThrown", "largestRoll", "obstaclesBroken",
                                   "obstaclesBrokenByKind", "lootBoxesOpened", "coinsPickedUp",
                                   "keysPickedUp", "levels", "bossesDestroyed", "runData", "sounds"));

    MakeScene(4);
    RunFrames(1);
    game->SetCredits(7);
    ScoreManager& score = *engine::GameObject::Create("ScoreManager").AddComponent<ScoreManager>();
    score.SetCurrentScore(120);
    score.SetBestScore(300);
    TrackerManager& tracker = *engine::GameObject::Create("Tracker").AddComponent<TrackerManager>();
    // The record starts here, after the score was set to 120. It follows later changes such as the
    // largest roll, but its own score begins at 0 although the report's score is 120.
    tracker.Init();
    tracker.SetLargestRoll(9);
    SoundManager& sounds = *engine::GameObject::Create("SoundManager").AddComponent<SoundManager>();
    sounds.PlaySound(Sounds::COIN, {}, 1, 1);
    sounds.PlaySound(Sounds::COIN, {}, 1, 1);
    const nlohmann::ordered_json run = RunReport();
    EXPECT_EQ(run["state"], "IDLE");
    EXPECT_EQ(run["score"], 120);
    EXPECT_EQ(run["bestScore"], 300);
    EXPECT_EQ(run["runData"]["LargestRoll"], 9);
    EXPECT_EQ(run["runData"]["Score"], 0) << "the record began after the score was set";
    // Sounds are counted by name, so two plays of the same sound make one entry with the value 2.
    EXPECT_EQ(run["sounds"], nlohmann::ordered_json({{"COIN", 2}}));
    EXPECT_EQ(run["level"], 4);
    EXPECT_EQ(run["coins"], 7);
    EXPECT_EQ(run["keys"], 0);
    // With a level manager but no path the count is 0, whereas without any manager it was null.
    // Both values are part of the report's format.
    EXPECT_EQ(run["pathElements"], 0);
    EXPECT_TRUE(run["outcome"].is_null());
    EXPECT_TRUE(run["chiselZ"].is_null()) << "no chisel template";
}

} // namespace
} // namespace run
