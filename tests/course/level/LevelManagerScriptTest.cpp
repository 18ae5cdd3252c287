/*
 * Drives the level manager through its public calls and the static events of the objective, finish
 * line and state machine, and checks the level it chooses, the dug length, the outcome of a run,
 * and its path and chisel. The base fixture puts a manager and a state machine in the scene;
 * derived ones add recorders for progress or state changes. Events act within the Raise call,
 * while ads, the chest room and the removal of a path need frames to run. Much of the state is
 * static, so the order of set-up and tear-down matters.
 */
#include "course/level/LevelManagerScript.h"

#include "course/background/BackgroundLoop.h"
#include "course/finish/FinishLineScript.h"
#include "course/level/Level.h"
#include "course/level/LevelMode.h"
#include "course/level/LmBonus.h"
#include "course/level/LmBoss.h"
#include "course/level/LmStandard.h"
#include "course/level/LvlIncremental.h"
#include "course/level/LvlPathSpecific.h"
#include "course/level/LvlPremade.h"
#include "course/level/LvlPremadeInfinite.h"
#include "course/level/LvlPremadeSpecific.h"
#include "course/level/Objective.h"
#include "course/path/PathScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/services/AnalyticsLog.h"
#include "run/camera/CameraScript.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"
#include "run/gameplay/GameplayManager.h"
#include "tests/course/background/BackgroundFixture.h"
#include "tests/course/level/CourseFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace course::testing
{

// The run controller without its first frame (main menu and start), for the keys and the chest room.
class KeysOnlyGameScript : public run::GameScript
{
    ENGINE_TYPE(KeysOnlyGameScript, run::GameScript)
protected:
    // Left empty so that the base's start does not run and change the game state behind the test's
    // back.
    void Start() override {}
};
ENGINE_REGISTER_TYPE(KeysOnlyGameScript, "course_tests.KeysOnlyGameScript") {}

namespace
{

using run::GameState;
using ::testing::ElementsAre;

// A level manager and the state machine in the scene (no SDK unless a test picks a cohort); not the first
// path of the launch unless a test says so.
class LevelManagerScriptTest : public CourseFixture
{
protected:
    void SetUp() override
    {
        CourseFixture::SetUp();
        states = engine::GameObject::Create("States").AddComponent<run::GameStateManager>();
        levels = engine::GameObject::Create("Levels").AddComponent<LevelManagerScript>();
        // A static counter: 0 stands for the first path of the launch, which would force a
        // starting element onto the levels made here.
        PathScript::PathCreatedID = 1;
    }
    void TearDown() override
    {
        // The recorder captures this fixture, so it has to leave the static event before the
        // fixture is destroyed.
        run::GameStateManager::OnGameStateChanged.Unsubscribe(stateToken);
        PathScript::PathCreatedID = -1;
        CourseFixture::TearDown();
    }

    // The camera rig: root, shake holder, camera.
    run::CameraScript& AddCamera()
    {
        // The manager moves the root and not the camera itself, so the tests need the full chain;
        // they get from the camera to the root by two GetParent calls.
        engine::GameObject& rig = engine::GameObject::Create("Rig");
        engine::GameObject& holder = engine::GameObject::Create("Holder", &rig.GetTransform());
        return *engine::GameObject::Create("Camera", &holder.GetTransform())
                    .AddComponent<run::CameraScript>();
    }
    run::GameScript& AddGameScript(int keys)
    {
        // Stored before the script is created, so that it finds the count whenever it first reads
        // the preference.
        engine::Preferences::SetInt(run::GameScript::c_KeyCollectedKey, keys);
        return *engine::GameObject::Create("Game").AddComponent<KeysOnlyGameScript>();
    }
    void RecordStates()
    {
        stateToken = run::GameStateManager::OnGameStateChanged.Subscribe([this](GameState s)
                                                                         { changes.push_back(s); });
    }

    run::GameStateManager* states = nullptr;
    LevelManagerScript* levels = nullptr;
    std::vector<GameState> changes;
    engine::EventToken stateToken;
};

// The "Level" preference.

struct StoredLevelCase
{
    // Empty means that the preference does not exist at all, which is different from a stored 0.
    std::optional<int> stored;
    int reads;
};

TEST_F(LevelManagerScriptTest, TheStoredLevelReadsAsOneBelowTwoAndIsClampedWhenTampered)
{
    const StoredLevelCase cases[] = {
        {std::nullopt, 1}, {0, 1}, {-4, 1}, {1, 1}, {5, 5}, {INT_MAX, LevelManagerScript::kMaxLevelIndex},
    };
    for (const StoredLevelCase& c : cases)
    {
        // Wipes what the previous case stored; without this the case with no stored value would
        // read an old one.
        engine::Preferences::DeleteAll();
        if (c.stored)
            engine::Preferences::SetInt(LevelManagerScript::c_CurrentLevelKey, *c.stored);
        // A new manager for each case, so that nothing an earlier one may have kept can answer in
        // place of the preference.
        auto* fresh = engine::GameObject::Create("Fresh").AddComponent<LevelManagerScript>();
        EXPECT_EQ(fresh->CurrentLevelIndex(), c.reads) << (c.stored ? *c.stored : -999);
        EXPECT_EQ(fresh->CurrentLevelIndex(), c.reads) << "read again";
    }
}

TEST_F(LevelManagerScriptTest, WritingTheLevelRaisesItAndStoresItInRange)
{
    std::vector<int> raised;
    // The event carries the clamped level, not the written one: writing 0 raises 1. The write of
    // -2 also ends at 1 and still raises, so an unchanged level is announced again.
    LevelManagerScript::OnLevelChanged.Subscribe([&](int level) { raised.push_back(level); });
    const std::pair<int, int> writes[] = {
        {0, 1}, {-2, 1}, {6, 6}, {INT_MAX, LevelManagerScript::kMaxLevelIndex}};
    for (const auto& [written, stored] : writes)
    {
        levels->SetCurrentLevelIndex(written);
        EXPECT_EQ(engine::Preferences::GetInt(LevelManagerScript::c_CurrentLevelKey), stored) << written;
        EXPECT_EQ(levels->CurrentLevelIndex(), stored);
    }
    EXPECT_THAT(raised, ElementsAre(1, 1, 6, LevelManagerScript::kMaxLevelIndex));
}

// The dug length.

class LevelLengthTest : public LevelManagerScriptTest
{
protected:
    void SetUp() override
    {
        LevelManagerScriptTest::SetUp();
        // Subscribed on static events, before a test touches the length, so that every progress
        // value from the test body is recorded.
        LevelManagerScript::OnLengthProgress.Subscribe([this](float f) { progress.push_back(f); });
        LevelManagerScript::OnLengthRecoveryCompleted.Subscribe([this] { ++completions; });
    }
    std::vector<float> progress;
    int completions = 0;
};

TEST_F(LevelLengthTest, ThirtyThreeTimesCompletesALengthOfSixtyFiveOnceAndAgainAfterAReset)
{
    // A single key makes the curve flat, so its 100 holds for whichever level is asked; the length
    // to dig comes out as 65 of it.
    levels->LenghtToDig = engine::AnimationCurve({{0, 100, 0, 0}});
    EXPECT_FLOAT_EQ(levels->GetLenghtToDig(), 65);
    levels->GetLevel(1);
    // The sums are 30, 60 and 90 against 65, so only the third step completes the length. Progress
    // is not capped at 1: it ends at 90 / 65, about 1.38.
    for (int i = 0; i < 3; ++i)
        levels->AddToRecoveredLength(30);
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_FLOAT_EQ(progress[0], 30.0f / 65);
    EXPECT_FLOAT_EQ(progress[2], 90.0f / 65);

    // Setting the length publishes the new progress and arms the completion again, without
    // completing anything itself. The next three steps therefore count from 0 to 90, not on to
    // 180.
    levels->SetLenghtRecovered(0);
    EXPECT_FLOAT_EQ(progress.back(), 0);
    EXPECT_EQ(completions, 1);
    for (int i = 0; i < 3; ++i)
        levels->AddToRecoveredLength(30);
    EXPECT_EQ(completions, 2);
    EXPECT_FLOAT_EQ(levels->LenghtRecovered(), 90);
}

TEST_F(LevelLengthTest, ALevelThatAsksForNoLengthReadsAsDugWithoutDividingByZero)
{
    // With nothing to dig, 5 / 0 would give infinity and 0 / 0 no number at all; both calls report
    // a progress of 1 instead, and the completion is not raised.
    levels->LenghtToDig = engine::AnimationCurve({{0, 0, 0, 0}});
    levels->AddToRecoveredLength(5);
    levels->SetLenghtRecovered(0);
    EXPECT_THAT(progress, ElementsAre(1.0f, 1.0f));
    EXPECT_EQ(completions, 0);
}

TEST_F(LevelLengthTest, BossLevelsDoNotCountTheDugLength)
{
    // The cohort has to be in place before GetLevel, because the mode is chosen from the cohort
    // and the level index when the level is made.
    UseCohort("BossLevel");
    levels->LenghtToDig = engine::AnimationCurve({{0, 10, 0, 0}});
    levels->SetCurrentLevelIndex(5);
    levels->GetLevel(5);
    ASSERT_TRUE(levels->IsBossLevel());
    // 30 is more than the 10 the curve asks for, so a level that counted the length would both
    // report progress and complete.
    levels->AddToRecoveredLength(30);
    EXPECT_FLOAT_EQ(levels->LenghtRecovered(), 0);
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(completions, 0);
}

// The choice of the level and its mode.

struct LevelChoiceCase
{
    const char* name;
    const char* cohort;
    int levelIndex;
    // The argument of GetLevel, separate from the stored index above: positive for a numbered
    // level, 0 for its own rule, -1 for a continuation.
    int levelCount;
    bool specificPremades;
    std::type_index expected;
    const char* content; // the premade level's path; "" for none
};
// GoogleTest finds this by argument lookup and prints the case's name in messages; a struct
// without a printer would appear as raw bytes.
void PrintTo(const LevelChoiceCase& c, std::ostream* out)
{
    *out << c.name;
}

class LevelChoiceTest : public LevelManagerScriptTest, public ::testing::WithParamInterface<LevelChoiceCase>
{
};

TEST_P(LevelChoiceTest, TheFirstMatchingRuleChoosesTheLevelClass)
{
    const LevelChoiceCase& c = GetParam();
    // Pool1 lists "Boss" first and "Other" second, so the order in which a level hands out
    // elements shows which one it uses. P2 and Infinite have no fields set, as only their identity
    // is compared.
    InstallAssets({ElementAsset("Boss"), ElementAsset("Other"),
                   PoolAsset("data/course/Pool1.json", {"Boss", "Other"}),
                   RecordAsset("data/course/P1.json", "course.PremadeLevel",
                               R"({"m_LevelElement": {"record": "data/course/Pool1.json"}})"),
                   RecordAsset("data/course/P2.json", "course.PremadeLevel", "{}"),
                   RecordAsset("data/course/S0.json", "course.SpecificPremadeLevel", R"({"LevelCount": 0})"),
                   RecordAsset("data/course/S3.json", "course.SpecificPremadeLevel", R"({"LevelCount": 3})"),
                   RecordAsset("data/course/Infinite.json", "course.SpecificPremadeLevel", "{}")});
    UseCohort(c.cohort);
    levels->PremadeLevels = {engine::RecordRef<PremadeLevel>("data/course/P1.json"),
                             engine::RecordRef<PremadeLevel>("data/course/P2.json")};
    // These entries are found by their LevelCount: 0 gives S0, 3 gives S3, and -1 matches neither,
    // so that level has no premade. When the list stays empty, the infinite level takes over.
    if (c.specificPremades)
        levels->SpecificPremadeLevels = {engine::RecordRef<SpecificPremadeLevel>("data/course/S0.json"),
                                         engine::RecordRef<SpecificPremadeLevel>("data/course/S3.json")};
    levels->InfinitePremadeLevel = engine::RecordRef<SpecificPremadeLevel>("data/course/Infinite.json");
    levels->SetCurrentLevelIndex(c.levelIndex);

    std::shared_ptr<Level> level = levels->GetLevel(c.levelCount);
    ASSERT_NE(level, nullptr);
    // Dereferencing gives the dynamic class of the level; typeid on the shared pointer itself
    // would name the pointer type.
    EXPECT_EQ(std::type_index(typeid(*level)), c.expected);
    EXPECT_TRUE(level->IsLevelContentInit());
    EXPECT_EQ(levels->CurrentLevel(), level);
    ASSERT_NE(level->Mode, nullptr);
    EXPECT_TRUE(level->Mode->IsActive());
    const std::shared_ptr<const PremadeLevel>& premade = level->GetPremadeLevel();
    if (*c.content)
    {
        // Compares pointers, so the level must hold the very record the resource cache returns for
        // that path, not an equal copy.
        EXPECT_EQ(premade, engine::Resources::LoadRecord<PremadeLevel>(c.content));
    }
    else if (c.expected != typeid(LvlIncremental) && c.expected != typeid(LvlPathSpecific))
    {
        EXPECT_EQ(premade, nullptr);
    }
    if (c.expected == typeid(LvlPathSpecific))
    {
        // Taking two elements shows that the first one is repeated; a level walking through the
        // pool would give "Other" second.
        EXPECT_THAT(Take(*level, 2), ElementsAre("Boss", "Boss"))
            << "the first premade level's first element";
    }
}

// Several cases would also satisfy a later rule, which is what proves the order. BossMode asks for
// count 2 and Incremental for count 1, both of which have a premade level, yet the cohort decides
// first. With two premade levels, count 3 lies beyond them, while count 2 picks the second, P2.
// The names become part of the test names, so they must be unique and use letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rules, LevelChoiceTest,
    ::testing::Values(
        LevelChoiceCase{"BossMode", "BossLevel", 5, 2, true, typeid(LvlPathSpecific), ""},
        LevelChoiceCase{"Incremental", "SECOND_Incremental", 1, 1, true, typeid(LvlIncremental), ""},
        LevelChoiceCase{"CountZeroInfinite", "Default", 1, 0, false, typeid(LvlPremadeInfinite),
                        "data/course/Infinite.json"},
        LevelChoiceCase{"CountZeroSpecific", "Default", 1, 0, true, typeid(LvlPremadeSpecific),
                        "data/course/S0.json"},
        LevelChoiceCase{"ContinuationSpecificWithoutEntry", "Default", 1, -1, true,
                        typeid(LvlPremadeSpecific), ""},
        LevelChoiceCase{"BeyondPremadesInfinite", "Default", 3, 3, false, typeid(LvlPremadeInfinite),
                        "data/course/Infinite.json"},
        LevelChoiceCase{"BeyondPremadesSpecific", "Default", 3, 3, true, typeid(LvlPremadeSpecific),
                        "data/course/S3.json"},
        LevelChoiceCase{"Premade", "Default", 2, 2, true, typeid(LvlPremade), "data/course/P2.json"}),
    [](const ::testing::TestParamInfo<LevelChoiceCase>& info) { return std::string(info.param.name); });

struct ModeCase
{
    const char* cohort;
    int levelIndex;
    std::type_index expected;
};

TEST_F(LevelManagerScriptTest, DefineModeChoosesBonusOrBossLevelsByCohortElseStandard)
{
    // Bonus levels start at 3 and return every 4 levels, so 3 and 7 are bonus while 5, two past
    // the first, is not. In the boss cohort 5 and 10 are boss levels, and 3 and 7 fall back to
    // standard.
    levels->FirstBonusLevel = 3;
    levels->IntervalBonusLevel = 4;
    // The default cohort first (no SDK), then the boss cohort.
    const ModeCase cases[] = {
        {"Default", 3, typeid(LmBonus)},      {"Default", 7, typeid(LmBonus)},
        {"Default", 5, typeid(LmStandard)},   {"Default", 1, typeid(LmStandard)},
        {"BossLevel", 5, typeid(LmBoss)},     {"BossLevel", 10, typeid(LmBoss)},
        {"BossLevel", 3, typeid(LmStandard)}, {"BossLevel", 7, typeid(LmStandard)},
    };
    for (const ModeCase& c : cases)
    {
        // The SDK is started at the first boss case and left alone for the others. Nothing
        // switches back, so the default cases have to come first in the table.
        if (std::string_view(c.cohort) == "BossLevel" && sdk::Corvex::GetPlayerCohortName() != "BossLevel")
            UseCohort(c.cohort);
        std::shared_ptr<LevelMode> mode = levels->DefineMode(c.levelIndex);
        EXPECT_EQ(std::type_index(typeid(*mode)), c.expected) << c.cohort << " " << c.levelIndex;
        EXPECT_TRUE(mode->IsActive());
    }
}

TEST_F(LevelManagerScriptTest, TheStartingElementIsForcedOnlyOnTheFirstPathAndTheWheelsOnPositiveCounts)
{
    levels->Starting = engine::TemplateRef(ElementPath("Starting"));
    // With the counter at 0 the next path is the launch's first. Counts 1 and 0 then force the
    // starting element, while -1, which only continues a path, forces none.
    PathScript::PathCreatedID = 0;
    EXPECT_EQ(NameOf(levels->GetLevel(1)->ForceFirstPathElement), "Starting");
    EXPECT_EQ(NameOf(levels->GetLevel(0)->ForceFirstPathElement), "Starting");
    EXPECT_EQ(NameOf(levels->GetLevel(-1)->ForceFirstPathElement), "") << "a continuation";
    PathScript::PathCreatedID = 1;
    EXPECT_EQ(NameOf(levels->GetLevel(1)->ForceFirstPathElement), "");

    // The link is asked for a wheel element and wins over the starting one for count 1; count 0
    // ignores it and keeps the starting element.
    LevelManagerScript::Links.WheelStartPathElement = []
    { return engine::TemplateRef(ElementPath("Wheel")); };
    PathScript::PathCreatedID = 0;
    EXPECT_EQ(NameOf(levels->GetLevel(1)->ForceFirstPathElement), "Wheel");
    EXPECT_EQ(NameOf(levels->GetLevel(0)->ForceFirstPathElement), "Starting");
}

TEST_F(LevelManagerScriptTest, ANewLevelSilencesThePreviousLevelsMode)
{
    // Holding the first level keeps its mode alive after the manager has moved on, so that the
    // mode can still be examined.
    std::shared_ptr<Level> first = levels->GetLevel(1);
    std::shared_ptr<Level> second = levels->GetLevel(-1);
    EXPECT_FALSE(first->Mode->IsActive());
    EXPECT_TRUE(second->Mode->IsActive());
    EXPECT_EQ(levels->CurrentLevel(), second);
}

// Win and loss.

class LevelOutcomeTest : public LevelManagerScriptTest
{
protected:
    void SetUp() override
    {
        LevelManagerScriptTest::SetUp();
        // Recording begins after the base has made the state machine, so the list starts with the
        // changes the test makes.
        RecordStates();
    }
    // The interstitials asked of the SDK, by placement.
    static std::vector<std::string> Placements()
    {
        std::vector<std::string> placements;
        // Read from the analytics log, so a request counts as soon as it is made, whether or not
        // an ad is ever shown.
        for (const nlohmann::ordered_json& line : engine::AnalyticsLog::LinesOfKind("interstitial_requested"))
            placements.push_back(line["name"]);
        return placements;
    }
    // This cohort sees no interstitial on the first levels: the gate completes at once, without an ad.
    void HoldBackInterstitials() { UseCohort("NoInterstitialOnFirstLevel"); }
};

TEST_F(LevelOutcomeTest, TheFirstWinOfARunShowsOneInterstitialThenWins)
{
    // Raised before PLAY, so there is no run to win: no ad is requested and no outcome is set.
    Objective::NotifyWin.Raise();
    EXPECT_TRUE(Placements().empty()) << "no run under way";

    states->ChangeState(GameState::PLAY);
    Objective::NotifyWin.Raise();
    // The second win of the same run is dropped. Accepting it would ask for a second ad and could
    // enter WIN twice.
    Objective::NotifyWin.Raise();
    ASSERT_THAT(Placements(), ElementsAre("before_results"));
    EXPECT_EQ(states->CurrentState(), GameState::PLAY) << "the win waits for the ad";
    // The outcome is fixed when the win arrives, ahead of the state change, and this is what
    // blocks later results while the ad is pending.
    EXPECT_EQ(levels->Outcome(), GameState::WIN);
    RunFrames(2); // no ad is available: the SDK completes with false on a later frame
    EXPECT_EQ(states->CurrentState(), GameState::WIN);
    EXPECT_THAT(changes, ElementsAre(GameState::PLAY, GameState::WIN));

    // Entering PLAY clears the outcome; without that, the next run could neither win nor lose.
    states->ChangeState(GameState::PLAY);
    EXPECT_EQ(levels->Outcome(), std::nullopt);
    Objective::NotifyWin.Raise();
    EXPECT_EQ(Placements().size(), 2u) << "the next run has its own outcome";
}

TEST_F(LevelOutcomeTest, TheGateHoldsTheAdBackOnLevel3AndShowsItOnLevel4ForItsCohort)
{
    HoldBackInterstitials();
    // Level 3 is the last one held back for this cohort and level 4 the first with an ad, so the
    // pair pins the boundary.
    levels->SetCurrentLevelIndex(3);
    states->ChangeState(GameState::PLAY);
    Objective::NotifyWin.Raise();
    EXPECT_TRUE(Placements().empty());
    // No frame has run since the win, so the state changed inside the Raise call.
    EXPECT_EQ(states->CurrentState(), GameState::WIN) << "a held-back ad goes on at once";

    levels->SetCurrentLevelIndex(4);
    states->ChangeState(GameState::PLAY);
    Objective::NotifyWin.Raise();
    EXPECT_THAT(Placements(), ElementsAre("before_results"));
    EXPECT_EQ(states->CurrentState(), GameState::PLAY);
}

TEST_F(LevelOutcomeTest, AWinThenALossKeepsOnlyTheWinAndALossWithoutAdsLosesAtOnce)
{
    HoldBackInterstitials();
    states->ChangeState(GameState::PLAY);
    Objective::NotifyWin.Raise();
    // The run already has its outcome, so the loss adds no state: the list stays at PLAY, WIN.
    Objective::NotifyLose.Raise(40);
    EXPECT_THAT(changes, ElementsAre(GameState::PLAY, GameState::WIN));

    states->ChangeState(GameState::PLAY);
    // The same contest the other way round: the loss comes first and the win after it is ignored.
    Objective::NotifyLose.Raise(40);
    Objective::NotifyWin.Raise();
    EXPECT_EQ(states->CurrentState(), GameState::LOSE);
    EXPECT_EQ(levels->Outcome(), GameState::LOSE);
    EXPECT_FLOAT_EQ(levels->LastObstaclePos(), 40);

    // The revive returns to PLAY but keeps the obstacle position of the loss, which is where the
    // chisel is brought back.
    run::GameScript::OnPlayerRevive.Raise();
    EXPECT_EQ(states->CurrentState(), GameState::PLAY) << "the revive goes on with the run";
    EXPECT_FLOAT_EQ(levels->LastObstaclePos(), 40);
}

TEST_F(LevelOutcomeTest, ThreeKeysOpenTheChestRoomAfterTheDelayAndTheOutcomeFollowsItsClosing)
{
    run::CameraScript& camera = AddCamera();
    // Switched on first, so that the win visibly switches it off.
    camera.FollowAllowed = true;
    std::vector<std::function<void()>> chestRooms;
    // Stands in for the chest room: it keeps the closing callback, so the test decides when the
    // room closes, and returns true to say that it was displayed.
    run::GameScript::Links.DisplayChestRoom = [&](std::function<void()> onClosed)
    {
        chestRooms.push_back(std::move(onClosed));
        return true;
    };
    run::GameScript& game = AddGameScript(3);
    HoldBackInterstitials();

    states->ChangeState(GameState::PLAY);
    Objective::NotifyWin.Raise();
    EXPECT_FALSE(camera.FollowAllowed);
    RunFrames(20); // 0.4 s
    EXPECT_TRUE(chestRooms.empty());
    RunFrames(40); // 1.2 s: the kit's delayer checks once a second
    ASSERT_EQ(chestRooms.size(), 1u);
    // Opening the room spends the three keys. The state remains PLAY until the callback runs, and
    // the win follows within that call.
    EXPECT_EQ(game.KeyCollected(), 0);
    EXPECT_EQ(states->CurrentState(), GameState::PLAY);
    chestRooms[0]();
    EXPECT_EQ(states->CurrentState(), GameState::WIN);

    // Refills the keys, since the first room used them up, and repeats the path with a loss. The
    // obstacle position given with the loss must survive the wait for the room.
    game.SetKeyCollected(3);
    states->ChangeState(GameState::PLAY);
    Objective::NotifyLose.Raise(12);
    RunFrames(60);
    ASSERT_EQ(chestRooms.size(), 2u) << "a loss passes through the chest room too";
    EXPECT_EQ(states->CurrentState(), GameState::PLAY);
    chestRooms[1]();
    EXPECT_EQ(states->CurrentState(), GameState::LOSE);
    EXPECT_FLOAT_EQ(levels->LastObstaclePos(), 12);
}

TEST_F(LevelOutcomeTest, TwoKeysWinAtOnce)
{
    // Fails the test if it is called at all: two keys are one short of the chest room, so the win
    // goes straight to the ad.
    run::GameScript::Links.DisplayChestRoom = [](std::function<void()>)
    {
        ADD_FAILURE() << "no chest room with 2 keys";
        return true;
    };
    AddGameScript(2);
    states->ChangeState(GameState::PLAY);
    Objective::NotifyWin.Raise();
    ASSERT_THAT(Placements(), ElementsAre("before_results"));
    RunFrames(2);
    EXPECT_EQ(states->CurrentState(), GameState::WIN);
}

// The finish line, the zone and the state reactions.

TEST_F(LevelManagerScriptTest, TheCaveRideZoneHasTheStraightFinishLineAndOthersTheCurvedOne)
{
    levels->FinishLine = engine::TemplateRef(ElementPath("FinishLine"));
    levels->CurveFinishLine = engine::TemplateRef(ElementPath("CurveFinishLine"));
    EXPECT_EQ(NameOf(levels->GetFinishLine()), "CurveFinishLine") << "no background loop";
    // The second zone differs from the third by letter case alone and still gets the curved line,
    // so the name has to match exactly.
    AddBackground({MakeZone("Forest"), MakeZone("cave ride"), MakeZone("Cave Ride")});
    // Levels 1, 6 and 11 reach the first, second and third zone, which means five levels to a
    // zone.
    const std::pair<int, const char*> zones[] = {
        {1, "CurveFinishLine"}, {6, "CurveFinishLine"}, {11, "FinishLine"}};
    for (const auto& [level, finishLine] : zones)
    {
        levels->SetCurrentLevelIndex(level);
        // The zone is defined from the level index just stored, so this call has to follow the
        // write and precede the question.
        BackgroundLoop::Instance()->DefineZoningLevel();
        EXPECT_EQ(NameOf(levels->GetFinishLine()), finishLine) << "level " << level;
    }
}

TEST_F(LevelManagerScriptTest, IdleRefreshesTheTrunkReplacesThePathAndResetsTheDugLength)
{
    std::vector<AssetFile> files = TestZoneAssets(ElementPath("ZoneTrunk"));
    files.push_back(ElementAsset("ZoneTrunk"));
    // Installing replaces the whole set of files, so the zone assets and the trunk element must go
    // in together.
    InstallAssets(files);
    levels->TrunkSectionRef = engine::TemplateRef(ElementPath("Trunk"));
    levels->LenghtToDig = engine::AnimationCurve({{0, 40, 0, 0}});
    BackgroundLoop& background = AddBackground(TestZones(), false);
    // Set before the subscription below, so the list holds just the 0 that the reset in IDLE
    // publishes.
    levels->SetLenghtRecovered(12);
    std::vector<float> progress;
    LevelManagerScript::OnLengthProgress.Subscribe([&](float f) { progress.push_back(f); });

    levels->SetCurrentLevelIndex(15);
    states->ChangeState(GameState::IDLE);
    EXPECT_EQ(background.CurrentZone()->m_ZoneName, "Snowy Yard") << "the zone of level 15";
    EXPECT_EQ(NameOf(levels->TrunkSectionRef), "Trunk") << "a zone without a trunk keeps ours";
    PathScript* first = levels->CurrentPath();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameObject().GetName(), "Path");
    // The test's level has no content, so its first element already asked the manager for a continuation
    // (which became the current level): the path keeps the level it was made with.
    EXPECT_NE(first->level, nullptr);
    EXPECT_FLOAT_EQ(levels->LenghtRecovered(), 0);
    EXPECT_THAT(progress, ElementsAre(0.0f));

    // Levels 15 and 16 lie on either side of a zone change. Winning already moves to the new zone
    // and its trunk, so both are ready when IDLE builds the next path.
    levels->SetCurrentLevelIndex(16);
    states->ChangeState(GameState::WIN);
    EXPECT_EQ(background.CurrentZone()->m_ZoneName, "Cave Ride") << "a win defines the next level's zone";
    EXPECT_EQ(NameOf(levels->TrunkSectionRef), "ZoneTrunk");
    states->ChangeState(GameState::IDLE);
    // No frame has run since the first path was replaced, so its object still exists and its
    // address cannot have been reused for the new one.
    EXPECT_NE(levels->CurrentPath(), first);
    EXPECT_EQ(NameOf(levels->TrunkSectionRef), "ZoneTrunk");
}

TEST_F(LevelManagerScriptTest, ARemovedPathStopsAtOnceSinksAndGoesTwoSecondsLater)
{
    levels->AddPath();
    // A handle, because the path is destroyed during this test and a raw pointer could not tell.
    engine::Handle<PathScript> path = levels->CurrentPath();
    ASSERT_TRUE(path);
    path->GetTransform().SetPosition({0, 0, 5});
    levels->RemovePath();
    EXPECT_EQ(levels->CurrentPath(), nullptr);
    EXPECT_FALSE(path->IsEnabled()) << "no more streaming";
    levels->RemovePath(); // nothing left to remove

    // At 1.9 s of the 2 s the path is still there and has nearly finished its descent; an even
    // descent would stand at -47.5. The z of 5 shows that it sinks straight down. Ten more frames
    // reach 2.1 s, when it is gone.
    RunFrames(95); // 1.9 s
    ASSERT_TRUE(path);
    EXPECT_LT(path->GetTransform().GetPosition().y, -45) << "sinking 50 units";
    EXPECT_GT(path->GetTransform().GetPosition().y, -50);
    EXPECT_FLOAT_EQ(path->GetTransform().GetPosition().z, 5);
    RunFrames(10);
    EXPECT_FALSE(path);
}

TEST_F(LevelManagerScriptTest, ResettingThePathShiftsItBackByTheChiselsZAndPutsChiselAndRigAtTheOrigin)
{
    InstallAssets(
        {{"templates/run/Chisel.json",
          R"({"kind": "template", "root": {"name": "Chisel", "components": [{"type": "run.ChiselScript"}]}})"}});
    run::CameraScript& camera = AddCamera();
    levels->ChiselRef = engine::TemplateRef("templates/run/Chisel.json");
    int initialised = 0;
    // Adds 1 for this manager and 100 for another, so a total of 1 means one call with the right
    // argument.
    LevelManagerScript::OnInitCompleted.Subscribe([&](LevelManagerScript& manager)
                                                  { initialised += &manager == levels ? 1 : 100; });
    engine::Transform* rig = camera.GetTransform().GetParent()->GetParent();
    // Moved away from the origin so that the reset done by Init can be seen.
    rig->SetPosition({3, 4, 5});
    levels->Init();
    run::ChiselScript* chisel = levels->ChiselGroup();
    ASSERT_NE(chisel, nullptr);
    EXPECT_EQ(camera.Target.Get(), &chisel->GetTransform());
    EXPECT_EQ(rig->GetPosition(), engine::Vector3::Zero());
    EXPECT_EQ(initialised, 1);

    levels->AddPath();
    engine::Handle<PathScript> old = levels->CurrentPath();
    // The chisel has run 40 units along a path that starts at z = 0. Shifting the old path by -40
    // while the chisel returns to 0 keeps their distance along z, so the old path stays in place
    // around the chisel as it sinks.
    chisel->GetTransform().SetPosition({1, 0, 40});
    rig->SetPosition({1, 2, 40});
    levels->ResetPath();
    // The old path outlives the reset because a removed path goes two seconds later.
    ASSERT_TRUE(old);
    EXPECT_FLOAT_EQ(old->GetTransform().GetPosition().z, -40);
    EXPECT_EQ(chisel->GetTransform().GetPosition(), engine::Vector3::Zero());
    EXPECT_EQ(rig->GetPosition(), engine::Vector3::Zero());
    ASSERT_NE(levels->CurrentPath(), nullptr);
    EXPECT_NE(levels->CurrentPath(), old.Get());
}

TEST_F(LevelManagerScriptTest, AChiselTemplateThatCannotBeMadeIsLogged)
{
    engine::LogCapture capture;
    // No chisel template has been set. Init reports one error and returns with the chisel left
    // null instead of stopping the game.
    levels->Init();
    EXPECT_EQ(levels->ChiselGroup(), nullptr);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "cannot be made"), 1);
}

TEST_F(LevelManagerScriptTest, ALossReturnsTheGameplayToDefault)
{
    InstallAssets(
        {{"templates/run/Chisel.json",
          R"({"kind": "template", "root": {"name": "Chisel", "components": [{"type": "run.ChiselScript"}]}})"}});
    levels->ChiselRef = engine::TemplateRef("templates/run/Chisel.json");
    levels->Init();
    auto* gameplay = engine::GameObject::Create("GameplayManager").AddComponent<run::GameplayManager>();
    gameplay->ChangeGameplay(run::GameplayType::FLYING);
    // Entering PLAY leaves the gameplay as it is, so the return to default below is the work of
    // the loss.
    states->ChangeState(GameState::PLAY);
    EXPECT_EQ(gameplay->CurrentGameplay(), run::GameplayType::FLYING);
    states->ChangeState(GameState::LOSE);
    EXPECT_EQ(gameplay->CurrentGameplay(), run::GameplayType::DEFAULT);
}

TEST_F(LevelManagerScriptTest, CrossingTheFinishLineReturnsTheGameplayToDefaultWhileEnabled)
{
    auto* gameplay = engine::GameObject::Create("GameplayManager").AddComponent<run::GameplayManager>();
    gameplay->ChangeGameplay(run::GameplayType::FEVER);
    // The manager has no chisel yet, so the reaction to the finish line must not depend on one.
    FinishLineScript::OnFinishLine.Raise();
    EXPECT_EQ(gameplay->CurrentGameplay(), run::GameplayType::DEFAULT) << "without a chisel too";

    InstallAssets(
        {{"templates/run/Chisel.json",
          R"({"kind": "template", "root": {"name": "Chisel", "components": [{"type": "run.ChiselScript"}]}})"}});
    levels->ChiselRef = engine::TemplateRef("templates/run/Chisel.json");
    levels->Init();
    // A different gameplay from the default is set again, otherwise the second crossing would have
    // nothing to change.
    gameplay->ChangeGameplay(run::GameplayType::TURNING_LOG);
    FinishLineScript::OnFinishLine.Raise();
    EXPECT_EQ(gameplay->CurrentGameplay(), run::GameplayType::DEFAULT);

    // Disabling unsubscribes the manager from the static event, so the last crossing leaves FLYING
    // untouched.
    levels->SetEnabled(false);
    gameplay->ChangeGameplay(run::GameplayType::FLYING);
    FinishLineScript::OnFinishLine.Raise();
    EXPECT_EQ(gameplay->CurrentGameplay(), run::GameplayType::FLYING)
        << "a disabled manager has left the event";
}

} // namespace
} // namespace course::testing
