/*
 * Plays a finish line of one passive box and watches what a hit leads to: a delayed win, a
 * refusal, a delayed loss through the skull routine, or an offer of a scrape-again video. The
 * builder sets up the pattern while it is inactive, activates it, runs one frame and enters
 * FINISH; the box is hit only after that. Delays are checked by stepping to just before and just
 * after their end. A frame counts as 0.02 seconds here, so two seconds are 100 frames.
 */
#include "course/lootboxes/PassiveBoxScript.h"

#include "course/lootboxes/LootBoxPatternScript.h"
#include "course/lootboxes/SkullBox.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/services/AnalyticsLog.h"
#include "engine/services/Services.h"
#include "run/chisel/ChiselScript.h"
#include "tests/course/lootboxes/LootBoxFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace course::testing
{
namespace
{

using run::GameState;
using ::testing::ElementsAre;

class PassiveBoxScriptTest : public LootBoxFixture
{
protected:
    // A finish-line pattern of one passive box; a deadly one carries its skull routine, bound as its template
    // binds it.
    PassiveBoxScript& MakePassiveLine(bool deadly)
    {
        // The root stays inactive until the parts are added and their fields set, so activation
        // meets a complete pattern.
        engine::GameObject& root = engine::GameObject::Create("Pattern");
        root.SetActive(false);
        root.AddComponent<LootBoxPatternScript>()->PatternType = LootBoxPatternType::FINISH_LINE;
        engine::GameObject& object = engine::GameObject::Create("PassiveBox", &root.GetTransform());
        PassiveBoxScript* box = object.AddComponent<PassiveBoxScript>();
        box->IsOpenable = true;
        box->IsAnimable = true;
        box->IsDeadly = deadly;
        // The method is named by a string, so renaming it in SkullBox breaks this binding without
        // a compile error.
        if (deadly)
            box->ActionOpenable.AddCall(*object.AddComponent<SkullBox>(), "KillChisel");
        box->ActionUnopenable.AddListener([this] { ++refusals; });
        root.SetActive(true);
        RunFrames(1);
        states->ChangeState(GameState::FINISH);
        return *box;
    }
    // A chisel at world z, as the run makes it current.
    static run::ChiselScript& MakeChisel(float z)
    {
        engine::GameObject& root = engine::GameObject::Create("ChiselGroup");
        root.GetTransform().SetPosition({0, 0, z});
        return *root.AddComponent<run::ChiselScript>();
    }

    int refusals = 0;
};

TEST_F(PassiveBoxScriptTest, APassiveBoxWinsTwoSecondsAfterOpeningAndPaysNothing)
{
    run::GameScript& game = MakeGame();
    PassiveBoxScript& box = MakePassiveLine(false);
    Hit(box);
    EXPECT_FALSE(box.Animable()) << "the pattern is locked";
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(game.Credits(), 0);
    // 98 frames are 1.96 seconds and the next three reach 2.02, so the win must fall in that gap.
    RunFrames(98);
    EXPECT_EQ(wins, 0);
    RunFrames(3);
    EXPECT_EQ(wins, 1);
    EXPECT_TRUE(losses.empty());
}

TEST_F(PassiveBoxScriptTest, ARefusingPassiveBoxOnlyRunsItsUnopenableAction)
{
    PassiveBoxScript& box = MakePassiveLine(false);
    // Switched off only after the line is in FINISH, so the refusal comes from this flag and not
    // from the game state.
    box.IsOpenable = false;
    Hit(box);
    EXPECT_EQ(refusals, 1);
    // 150 frames outlast the 100 a win takes, which rules out one that is merely late.
    RunFrames(150);
    EXPECT_EQ(wins, 0);
}

TEST_F(PassiveBoxScriptTest, APassiveBoxCannotBeHiddenOrShown)
{
    PassiveBoxScript& box = MakePassiveLine(false);
    engine::LogCapture log;
    box.SetInvisible();
    box.SetVisible(0.1f, 0);
    EXPECT_THAT(log.Texts(engine::LogLevel::Error),
                ElementsAre("Can't Set PassiveBox invisible/visible for now",
                            "Can't Set PassiveBox invisible/visible for now"));
}

TEST_F(PassiveBoxScriptTest, ADeadlyBoxStartsNoWinAndLosesTwoAndAHalfSecondsLaterWhereTheChiselIs)
{
    run::ChiselScript& chisel = MakeChisel(42);
    float chiselZ = 0; // where the chisel stands when the run is lost
    // z is read inside the callback because the chisel keeps moving: it passes 42 during the wait,
    // and a later reading could differ from the reported value.
    Objective::NotifyLose.Subscribe([&](float) { chiselZ = chisel.GetTransform().GetPosition().z; });
    PassiveBoxScript& box = MakePassiveLine(true);
    Hit(box);
    // 123 frames are 2.46 seconds and 126 are 2.52, which brackets the 2.5 second delay. Both lie
    // past the 2 second mark where a plain passive box would win.
    RunFrames(123);
    EXPECT_TRUE(losses.empty());
    EXPECT_FALSE(chisel.IsBroken());
    RunFrames(3);
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_GT(chiselZ, 42);
    EXPECT_EQ(losses[0], chiselZ) << "no path: the chisel's own z";
    EXPECT_TRUE(chisel.IsBroken());
    EXPECT_EQ(wins, 0);
    RunFrames(150);
    EXPECT_EQ(losses.size(), 1u);
    EXPECT_EQ(wins, 0);
}

TEST_F(PassiveBoxScriptTest, AReturnToPlayStopsTheSkullRoutine)
{
    PassiveBoxScript& box = MakePassiveLine(true);
    Hit(box);
    // Two seconds in, the routine still has half a second to wait, so the state change catches it
    // running.
    RunFrames(100);
    const SkullBox& skull = *box.GetGameObject().GetComponent<SkullBox>();
    ASSERT_TRUE(skull.IsKilling());
    states->ChangeState(GameState::PLAY);
    EXPECT_FALSE(skull.IsKilling());
    RunFrames(200);
    EXPECT_TRUE(losses.empty());
}

TEST_F(PassiveBoxScriptTest, AFinishLineBoxThatIsNoJackpotOffersTheScrapeAgainVideoInItsCohort)
{
    struct Case
    {
        const char* name;
        std::string cohort;
        bool videoAvailable;
        bool jackpot;
        bool passive;
        std::string placement; // empty: no offer
    };
    const Case cases[] = {
        {"active", "ScrapeAgain", true, false, false, "LootBox_ScrapeAgain_ABTest"},
        {"passive", "ScrapeAgain", true, false, true, "PassiveBox_ScrapeAgain_ABTest"},
        {"jackpot", "ScrapeAgain", true, true, false, ""},
        {"no video", "ScrapeAgain", false, false, false, ""},
        {"other cohort", "Default", true, false, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs fresh state, so the fixture is torn down and set up by hand. The pairs
        // stay balanced, since the framework's own SetUp precedes the loop and its TearDown
        // follows it.
        TearDown();
        SetUp();
        engine::Services::Configure(
            {.cohort = c.cohort, .adsAvailable = {std::nullopt, std::nullopt, c.videoAvailable}});
        StartSdk();
        IBox* box = nullptr;
        if (c.passive)
            box = &MakePassiveLine(false);
        else
        {
            LootBoxPatternScript& line =
                MakePattern(LootBoxPatternType::FINISH_LINE, {{.jackpot = c.jackpot}});
            RunFrames(1);
            states->ChangeState(GameState::FINISH);
            box = &BoxAt(line, 0);
        }
        box->PlayOpenable();
        const std::vector<nlohmann::ordered_json> offers =
            engine::AnalyticsLog::LinesOfKind("rewarded_button_shown");
        EXPECT_EQ(states->CurrentState(), c.placement.empty() ? GameState::FINISH : GameState::SCRAPE_AGAIN);
        // ElementsAre with one matcher demands exactly one offer, so a duplicate fails as well as
        // a wrong placement name.
        if (c.placement.empty())
            EXPECT_TRUE(offers.empty());
        else
            EXPECT_THAT(offers, ElementsAre(::testing::Truly([&](const nlohmann::ordered_json& line)
                                                             { return line["name"] == c.placement; })));
    }
}

} // namespace
} // namespace course::testing
