/*
 * Checks what the analytics controller writes to the engine's analytics log. The tests send events
 * through the controller, which sits on an object of its own, and read the logged lines back as
 * ordered JSON, so the order of keys counts wherever dumps are compared. The game count comes from
 * the SDK, where the fixture has counted games before a test begins. The game-finished report
 * gathers its values from objects in the scene instead, so those have to be built before the
 * report is sent.
 */
#include "screens/framework/AnalyticsController.h"

#include "course/background/BackgroundLoop.h"
#include "engine/core/GameObject.h"
#include "engine/services/AnalyticsLog.h"
#include "meta/economy/CurrencyHelper.h"
#include "meta/economy/SkinHelper.h"
#include "run/flow/GameScript.h"
#include "run/score/RunData.h"
#include "run/score/ScoreManager.h"
#include "run/score/TrackerManager.h"
#include "sdk/Corvex.h"
#include "tests/sdk/SdkFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace screens
{
namespace
{

using Json = nlohmann::ordered_json;

// A started SDK that has counted two games, and the controller on an object of its own.
class AnalyticsControllerTest : public sdk::testing::SdkFixture
{
protected:
    // The SDK is started before the games are counted, and the two calls leave the count at 2, the
    // number the expected properties rely on.
    void SetUp() override
    {
        SdkFixture::SetUp();
        StartSdk();
        sdk::Corvex::OnGameStarted("1");
        sdk::Corvex::OnGameStarted("2");
        analytics = engine::GameObject::Create("Analytics").AddComponent<AnalyticsController>();
    }

    // Gives the newest logged line of a kind, or a null JSON value when there is none, because
    // back() on an empty vector is undefined.
    static Json LastOfKind(std::string_view kind)
    {
        const std::vector<Json> lines = engine::AnalyticsLog::LinesOfKind(kind);
        return lines.empty() ? Json() : lines.back();
    }

    // Points at the component that SetUp adds, and is null until then.
    AnalyticsController* analytics = nullptr;
};

// One row of the event table: a call on the controller and the single event it must log.
struct EventCase
{
    // Serves both as the expected event name and as the label in failure messages.
    const char* name;
    std::function<void(AnalyticsController&)> send;
    Json properties; // in the order they must be sent
};

// Compares properties as dumped text. With ordered JSON this makes a wrong order fail as well as a
// wrong value, and it tells 1500.0 from 1500.
TEST_F(AnalyticsControllerTest, EachCustomEventCarriesItsPropertiesInOrderToThePublishersAnalyticsOnly)
{
    // The rows hold some edge values: an energy of -1 is sent as it is, an empty second reward
    // stays an empty string and does not become null, and SkinUnlocked adds the currency "gold",
    // which the caller does not pass.
    const EventCase cases[] = {
        {"main_view", [](AnalyticsController& a) { a.MainView(-1); },
         Json{{"energy_count", -1}, {"game_count", 2}}},
        {"main_view", [](AnalyticsController& a) { a.MainView(5); },
         Json{{"energy_count", 5}, {"game_count", 2}}},
        {"shop_opened", [](AnalyticsController& a) { a.ShopOpened("MainMenu"); },
         Json{{"game_count", 2}, {"location", "MainMenu"}}},
        {"wof_summary", [](AnalyticsController& a) { a.WOFSummary("coins_100", "", "Premium", "Victory"); },
         Json{{"game_count", 2},
              {"first_reward", "coins_100"},
              {"second_reward", ""},
              {"wheel_type", "Premium"},
              {"launch_location", "Victory"}}},
        {"skin_unlocked", [](AnalyticsController& a) { a.SkinUnlocked("Pickaxe", 1500, "Collectible"); },
         Json{{"game_count", 2},
              {"name", "Pickaxe"},
              {"cost", 1500.0},
              {"currency", "gold"},
              {"location", "Collectible"}}},
        {"map_unlocked", [](AnalyticsController& a) { a.MapUnlocked("Cave Ride", 250.5, "GradualUnlock"); },
         Json{{"game_count", 2}, {"name", "Cave Ride"}, {"cost", 250.5}, {"location", "GradualUnlock"}}},
        {"skin_used", [](AnalyticsController& a) { a.SkinUsed(); }, Json::object()},
    };
    for (const EventCase& c : cases)
    {
        // Emptying the log for each row keeps the count below at one, whatever the fixture or the
        // row before has logged.
        engine::AnalyticsLog::ResetForTests();
        c.send(*analytics);
        const std::vector<Json> events = engine::AnalyticsLog::LinesOfKind("custom");
        // An ASSERT, because the lines after it read events[0], which does not exist in an empty
        // vector.
        ASSERT_EQ(events.size(), 1u) << c.name;
        EXPECT_EQ(events[0]["name"], c.name);
        // The key is checked before it is read, since operator[] on a const JSON object cannot
        // insert a missing one. For skin_used the properties must be there and dump as {}.
        ASSERT_TRUE(events[0].contains("properties")) << c.name << ": an empty map is still a map";
        EXPECT_EQ(events[0]["properties"].dump(), c.properties.dump()) << c.name;
        EXPECT_EQ(events[0]["type"], "custom") << c.name;
        EXPECT_EQ(events[0]["providers"], Json::array({"Kesslyn"})) << c.name;
        EXPECT_FALSE(events[0].contains("contextProperties")) << c.name;
    }
}

// A third game counted between two identical calls must move the count from 2 to 3. A count
// remembered at creation or at the first event would fail here.
TEST_F(AnalyticsControllerTest, TheGameCountIsReadAtTheMomentOfEachEvent)
{
    analytics->ShopOpened("MainMenu");
    sdk::Corvex::OnGameStarted("3");
    analytics->ShopOpened("MainMenu");
    const std::vector<Json> events = engine::AnalyticsLog::LinesOfKind("custom");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["properties"]["game_count"], 2);
    EXPECT_EQ(events[1]["properties"]["game_count"], 3);
}

// The run record supplies the coins, the fever flag and the rolls, the score manager the
// accumulated score, the skin helper the skin, and the background loop the map name. The whole map
// is then compared as text.
TEST_F(AnalyticsControllerTest, TheGameFinishedReportReadsTheRunRecordScoreSkinAndZone)
{
    auto* tracker = engine::GameObject::Create("Tracker").AddComponent<run::TrackerManager>();
    auto record = std::make_shared<run::RunData>();
    // The numbers all differ, so a value reported under the wrong key shows up in the dump.
    record->NbCoinsCollected = 42;
    record->FeverUsed = true;
    record->EndCoinsCollected = 7;
    record->NbRollsCreated = 3;
    record->LargestRoll = 11;
    record->Score = 999; // the score manager's score is the one reported
    tracker->SetCurrentRunData(record);
    engine::GameObject::Create("Score").AddComponent<run::ScoreManager>()->SetCurrentScore(1234);
    engine::GameObject& game = engine::GameObject::Create("Game");
    game.AddComponent<meta::CurrencyHelper>();
    // Kept so that the expected skin is asked from the helper in the scene and not written down as
    // a fixed name.
    const meta::SkinHelper& skins = *game.AddComponent<meta::SkinHelper>();
    game.AddComponent<run::GameScript>();
    auto* background = engine::GameObject::Create("Background").AddComponent<course::BackgroundLoop>();
    auto zone = std::make_shared<course::ZoningData>();
    zone->m_ZoneName = "Cave Ride";
    // With a single zone in the list, the expected map name does not depend on which zone Init
    // chooses.
    background->m_ZoningDatas.emplace_back(std::shared_ptr<const course::ZoningData>(zone));
    background->Init();

    // 1234.5 is exact in a float, so it compares equal to the double below. It also differs from
    // the accumulated score of 1234, which keeps the two scores apart.
    analytics->OnGameFinished(true, 1234.5f);

    const Json finished = LastOfKind("game_finished");
    EXPECT_EQ(finished["status"], "complete");
    EXPECT_EQ(finished["score"], 1234.5);
    const Json expected{{"coins_collected_in_game", 42},
                        {"fever_used", true},
                        {"coins_collected_post_game", 7},
                        {"rolls_created", 3},
                        {"largest_roll", 11},
                        {"accumulated_score", 1234},
                        {"skin_selected", skins.GetCurrentSkin()},
                        {"map_name", "Cave Ride"}};
    EXPECT_EQ(finished["properties"].dump(), expected.dump());
    EXPECT_FALSE(finished.contains("contextProperties"));
}

// Both reports must keep their eight keys with null values, so the shape of a report does not
// depend on what the scene holds.
TEST_F(AnalyticsControllerTest, WhatIsMissingGoesOutAsNull)
{
    // Nothing in the scene; then a tracker without a record and a background loop without zones.
    analytics->OnGameFinished(false, 0);
    engine::GameObject::Create("Tracker").AddComponent<run::TrackerManager>();
    engine::GameObject::Create("Background").AddComponent<course::BackgroundLoop>()->Init();
    analytics->OnGameFinished(false, 10);

    const std::vector<Json> finished = engine::AnalyticsLog::LinesOfKind("game_finished");
    ASSERT_EQ(finished.size(), 2u);
    for (const Json& report : finished)
    {
        EXPECT_EQ(report["status"], "fail");
        const Json& properties = report["properties"];
        // The size is checked first, because the loop below would pass on an empty map without
        // looking at a single value.
        ASSERT_EQ(properties.size(), 8u) << properties.dump();
        for (const auto& [key, value] : properties.items())
            EXPECT_TRUE(value.is_null()) << key << " = " << value.dump();
    }
}

// Pins the text behind the placement constants, then sends one name through the SDK to see that it
// reaches the log unchanged.
TEST_F(AnalyticsControllerTest, ThePlacementNamesAreTheOnesTheAdsAreReportedUnder)
{
    const std::pair<std::string_view, const char*> placements[] = {
        {AnalyticsController::BeforeGameCompleteScreen, "before_results"},
        {AnalyticsController::AfterResults, "after_results"},
        {AnalyticsController::AfterDeath, "after_death"},
        {AnalyticsController::Revive, "revive"},
        {AnalyticsController::ShopTopUp, "shop_top_up"},
        {AnalyticsController::DoubleCoins, "double_coins"},
        {AnalyticsController::SpinWheel, "spin_wheel"},
        {AnalyticsController::ReSpinWheel, "respin_wheel"},
        {AnalyticsController::RefillEnergy, "refill_energy"},
    };
    for (const auto& [placement, name] : placements)
        EXPECT_EQ(placement, name);
    // Canceled adds a suffix to the placement it is given, so "revive" becomes "revive_canceled".
    EXPECT_EQ(AnalyticsController::Canceled(AnalyticsController::Revive), "revive_canceled");

    sdk::Corvex::ShowInterstitial({}, false, AnalyticsController::Canceled(AnalyticsController::Revive));
    EXPECT_EQ(LastOfKind("interstitial_requested")["name"], "revive_canceled");
}

} // namespace
} // namespace screens
