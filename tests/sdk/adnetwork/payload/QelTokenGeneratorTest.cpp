/*
 * Checks the JSON payload the token generator hands to the plug-in: its keys and their order, what
 * its numbers count, what survives a restart, and how unreadable stored data is treated. StartSdk
 * starts a generator that gathers ad, game, purchase and attribution data and sends a first
 * payload, so stored input is placed before it; loading ads later sends further ones, and the
 * tests read the last. To isolate a rule, some tests feed a part of the payload directly and let
 * it append to an empty Json.
 */
#include "sdk/adnetwork/payload/QelTokenGenerator.h"

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/platform/Preferences.h"
#include "engine/services/Ads.h"
#include "engine/services/Purchases.h"
#include "engine/services/ServiceLog.h"
#include "sdk/Corvex.h"
#include "sdk/adnetwork/payload/QelTokenAdsInfo.h"
#include "sdk/adnetwork/payload/QelTokenAppInfo.h"
#include "sdk/adnetwork/payload/QelTokenConstants.h"
#include "tests/sdk/adnetwork/QelFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sdk::testing
{
namespace
{

using engine::AdKind;
using engine::QelPluginStandIn;
using Json = nlohmann::ordered_json;

// Every key the payload may hold, in its order.
const std::vector<std::string> kPayloadKeys{"engine_version",
                                            "corvex_version",
                                            "plugin_version",
                                            "session_id",
                                            "install_date",
                                            "session_start_date",
                                            "prev_session_start_date",
                                            "app_open_count_since_install",
                                            "session_count_since_install",
                                            "qix_user_id",
                                            "mmp_id",
                                            "game_count_since_install",
                                            "game_count",
                                            "perf_metrics",
                                            "game_count_success",
                                            "play_time",
                                            "total_time",
                                            "appstore_id",
                                            "attribution",
                                            "fs_load_index",
                                            "rv_load_index",
                                            "fs_count_since_install",
                                            "rv_count_since_install",
                                            "fs_click_count_since_install",
                                            "rv_click_count_since_install",
                                            "rev_gen",
                                            "rev_gen_since_install",
                                            "qix_impression_id",
                                            "qix_fs_impression_id",
                                            "qix_rv_impression_id",
                                            "count_req",
                                            "has_last_click",
                                            "last_x_session_desc",
                                            "prev_x_session_desc",
                                            "first_x_session_desc",
                                            "has_skip_prior_rv",
                                            "ads_consent_given",
                                            "idfa_authorization_status",
                                            "purchase_since_install"};

// The ordered Json type keeps insertion order, where plain nlohmann::json would sort its keys.
// Comparing the result with a list therefore checks the order as well as the presence of keys.
std::vector<std::string> KeysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// kPayloadKeys without the ones given.
std::vector<std::string> KeysWithout(const std::vector<std::string>& absent)
{
    // Filtering keeps the order of kPayloadKeys. A name in absent that matches no key removes
    // nothing, so a misspelt one makes the comparison fail.
    std::vector<std::string> keys;
    for (const std::string& key : kPayloadKeys)
        if (std::find(absent.begin(), absent.end(), key) == absent.end())
            keys.push_back(key);
    return keys;
}

// The creative ids of a payload's list of ads, in order.
std::vector<std::string> Creatives(const Json& ads)
{
    // An ad without a creative id gives an empty string, so the result has as many entries as the
    // list has ads.
    std::vector<std::string> creatives;
    for (const Json& ad : ads)
        creatives.push_back(ad.value("crea_id", ""));
    return creatives;
}

// A product the store gave no price information for.
engine::PurchasedProduct UnpricedProduct(std::string id)
{
    // The two empty optionals lead to missing price and currency keys in the payload, not to
    // nulls.
    return {.id = std::move(id),
            .type = "Consumable",
            .localizedPrice = std::nullopt,
            .isoCurrencyCode = std::nullopt};
}

class QelTokenGeneratorTest : public QelFixture
{
protected:
    // Shows an ad of the kind (loaded at once when it was not) and plays frames until it has closed.
    void PlayAd(AdKind kind, engine::AdPlay play = {})
    {
        engine::Ads::SetAvailable(kind, true);
        // The play is set before Show, which is the call that uses it.
        engine::Ads::SetNextPlay(kind, play);
        engine::Ads::Show(kind, "placement", {});
        // Takes a frame as 0.02 seconds and adds five spare ones for the close: 2.5 seconds gives
        // 125 + 5 = 130 frames.
        RunFrames(static_cast<int>(play.seconds / 0.02) + 5);
        // A fatal failure here leaves only this helper; the calling test carries on.
        ASSERT_FALSE(engine::Ads::IsShowing());
    }
};

TEST_F(QelTokenGeneratorTest, TheFirstPayloadOfAFirstLaunch)
{
    StartSdk();
    // Checked first, because parsing the last payload needs one to have been sent.
    ASSERT_EQ(QelPluginStandIn::PayloadCount(), 1);
    const Json payload = LastPayload();
    // Values not known on a first launch are left out altogether instead of being written as null
    // or empty.
    EXPECT_EQ(KeysOf(payload),
              KeysWithout({"prev_session_start_date", "qix_user_id", "mmp_id", "appstore_id",
                           "qix_impression_id", "qix_fs_impression_id", "qix_rv_impression_id"}));
    // The session id differs from run to run, so it is compared on its own below. The load indexes
    // start at 1: they number the next ad to load, not those already loaded.
    const Json expected = Json::parse(R"({
        "engine_version": "0.1.0", "corvex_version": "0.1.0", "plugin_version": "1.0.2",
        "install_date": "2026-01-01T12:00:00.000Z", "session_start_date": "2026-01-01T12:00:00.000Z",
        "app_open_count_since_install": 1, "session_count_since_install": 1,
        "game_count_since_install": 0, "game_count": 0, "perf_metrics": {"bad_frames": 0, "terrible_frames": 0},
        "game_count_success": 0, "play_time": 0, "total_time": 0, "attribution": {},
        "fs_load_index": 1, "rv_load_index": 1, "fs_count_since_install": 0, "rv_count_since_install": 0,
        "fs_click_count_since_install": 0, "rv_click_count_since_install": 0,
        "rev_gen": {"fs": 0.0, "rv": 0.0}, "rev_gen_since_install": {"fs": 0.0, "rv": 0.0},
        "count_req": 0, "has_last_click": {"fs": 0, "rv": 0},
        "last_x_session_desc": [], "prev_x_session_desc": [], "first_x_session_desc": [],
        "has_skip_prior_rv": 0, "ads_consent_given": 1, "idfa_authorization_status": "NotDetermined",
        "purchase_since_install": []})");
    // The order was checked above, so this compares by key. Numbers compare by value in nlohmann,
    // so an integer 0 matches 0.0.
    for (const auto& [key, value] : expected.items())
        EXPECT_EQ(payload[key], value) << key;
    EXPECT_EQ(payload["session_id"], engine::AnalyticsStorage::Session().id);
}

TEST_F(QelTokenGeneratorTest, WithoutAnySdkStartTheInstallDateIsLeftOut)
{
    QelTokenGenerator generator;
    EXPECT_EQ(generator.BuildPayload(), Json::object()) << "nothing before Start";
    generator.Start();
    // The second Start is ignored, so one payload is sent.
    generator.Start();
    EXPECT_EQ(generator.SentCount(), 1);
    const Json payload = LastPayload();
    // With no session recorded, the date and the id are left out, while the open count is still
    // written, as 0.
    EXPECT_FALSE(payload.contains("install_date"));
    EXPECT_FALSE(payload.contains("session_id"));
    EXPECT_EQ(payload["app_open_count_since_install"], 0);
}

TEST_F(QelTokenGeneratorTest, ALoadedThenClosedAdIsQueuedOnceWithTheLoadedCpm)
{
    StartSdk();
    // Making the kind available starts a load: the request and its completion each send a payload,
    // which with the one from the start makes three.
    engine::Ads::SetAvailable(AdKind::Interstitial, true);
    EXPECT_EQ(QelPluginStandIn::PayloadCount(), 3) << "start, load request, loaded";
    PlayAd(AdKind::Interstitial, {.seconds = 2.5, .clicked = true});
    // The next interstitial loads after the showing: its payloads carry the closed one.
    EXPECT_EQ(QelPluginStandIn::PayloadCount(), 5);
    const Json payload = LastPayload();
    // The 2.5 seconds are cut to a duration of 2. The second ad is loaded but not yet shown, so it
    // has no duration, click or skip entry, only is_shown 0.
    EXPECT_EQ(payload["last_x_session_desc"],
              Json::parse(R"([{"placement": "fs", "crea_id": "creative-1", "ad_network": "LocalStandIn",
                                "cpm": 10.0, "date": "2026-01-01T12:00:00.000Z", "duration": 2, "is_shown": 1,
                                "is_clicked": 1, "is_skipped": 0},
                               {"placement": "fs", "crea_id": "creative-2", "ad_network": "LocalStandIn",
                                "cpm": 10.0, "date": "2026-01-01T12:00:00.000Z", "is_shown": 0}])"));
    // The two lists hold the same ads as long as this is the first session and fewer than 21 have
    // loaded.
    EXPECT_EQ(payload["first_x_session_desc"], payload["last_x_session_desc"]);
    EXPECT_EQ(payload["count_req"], 2);
    // Two interstitials have loaded, so the next is number 3; rewarded videos are numbered
    // separately and stay at 1.
    EXPECT_EQ(payload["fs_load_index"], 3);
    EXPECT_EQ(payload["rv_load_index"], 1);
    // The impression ids follow the latest loaded ad, not the one that was shown. No rewarded
    // video has loaded, so its key is missing.
    EXPECT_EQ(payload["qix_impression_id"], "fs-2");
    EXPECT_EQ(payload["qix_fs_impression_id"], "fs-2");
    EXPECT_FALSE(payload.contains("qix_rv_impression_id"));
    EXPECT_EQ(payload["fs_count_since_install"], 1);
    EXPECT_EQ(payload["fs_click_count_since_install"], 1);
    // The click count is written to the preferences at once, which lets it survive a restart.
    EXPECT_EQ(engine::Preferences::GetInt("fs_click_count_key", 0), 1);
    EXPECT_EQ(payload["has_last_click"], Json::parse(R"({"fs": 1, "rv": 0})"));
    // A CPM is the price of a thousand impressions: 10.0 / 1000 = 0.01 for the one shown.
    EXPECT_EQ(payload["rev_gen"], Json::parse(R"({"fs": 0.01, "rv": 0.0})"));
    EXPECT_EQ(payload["rev_gen_since_install"], payload["rev_gen"]);
}

TEST_F(QelTokenGeneratorTest, ASecondLaunchReportsThePreviousSessionAndKeepsInstallWideValues)
{
    StartSdk();
    // Closing this ad loads the next one, so the session ends with two listed ads, the second of
    // them unseen.
    PlayAd(AdKind::RewardedVideo, {.outcome = engine::AdOutcome::Skipped, .clicked = true});
    RestartProcess();
    // Moves the second launch 90 seconds on, from 12:00:00 to 12:01:30, so that the two session
    // dates can be told apart.
    engine::WallClock::Advance(90);
    StartSdk();

    const Json payload = LastPayload();
    EXPECT_EQ(payload["prev_session_start_date"], "2026-01-01T12:00:00.000Z");
    EXPECT_EQ(payload["session_start_date"], "2026-01-01T12:01:30.000Z");
    // The stored date is already that of the running session; the previous one was read before
    // being overwritten.
    EXPECT_EQ(engine::Preferences::GetString("session_start_date_key"), "2026-01-01T12:01:30.000Z");
    EXPECT_EQ(payload["install_date"], "2026-01-01T12:00:00.000Z");
    EXPECT_EQ(payload["app_open_count_since_install"], 2);
    EXPECT_EQ(payload["session_count_since_install"], 2);
    EXPECT_EQ(Creatives(payload["prev_x_session_desc"]),
              (std::vector<std::string>{"creative-1", "creative-2"}));
    EXPECT_EQ(payload["prev_x_session_desc"][0]["is_skipped"], 1);
    // The list since install was read back from storage, while the list of the new session starts
    // empty.
    EXPECT_EQ(payload["first_x_session_desc"], payload["prev_x_session_desc"]);
    EXPECT_EQ(payload["last_x_session_desc"], Json::array());
    EXPECT_EQ(payload["rv_click_count_since_install"], 1);
    EXPECT_EQ(engine::Preferences::GetInt("rv_click_count_key", 0), 1);
    EXPECT_EQ(payload["rv_count_since_install"], 1);
    // Revenue of the session starts again from zero; the 0.01 earned in the first launch stays in
    // the total since install.
    EXPECT_EQ(payload["rev_gen"], Json::parse(R"({"fs": 0.0, "rv": 0.0})"));
    EXPECT_EQ(payload["rev_gen_since_install"], Json::parse(R"({"fs": 0.0, "rv": 0.01})"));
    EXPECT_EQ(payload["has_skip_prior_rv"], 0) << "a session value";

    // A session without ads leaves no previous list for the one after it.
    RestartProcess();
    StartSdk();
    EXPECT_EQ(LastPayload()["prev_x_session_desc"], Json::array());
    // The install-wide list, unlike the previous one, still holds the ads of the first launch.
    EXPECT_EQ(Creatives(LastPayload()["first_x_session_desc"]),
              (std::vector<std::string>{"creative-1", "creative-2"}));
}

TEST_F(QelTokenGeneratorTest, GamesFinishedSinceTheStartCountWinsAndPlayTime)
{
    // Begun before the generator exists: this game counts towards the install total and, once
    // finished, as a win, but not towards game_count, which ends at 2 of 3.
    Corvex::OnGameStarted("1");
    StartSdk();
    Corvex::OnGameFinished(true, 10);
    Corvex::OnGameStarted("2");
    engine::WallClock::Advance(12.75);
    Corvex::OnGameFinished(true, 20);
    Corvex::OnGameStarted("3");
    engine::WallClock::Advance(3.5);
    Corvex::OnGameFinished(false, 0);
    // Loading an ad makes the generator send a fresh payload, so the last one reflects the
    // finished games.
    engine::Ads::SetAvailable(AdKind::Interstitial, true);

    const Json payload = LastPayload();
    EXPECT_EQ(payload["game_count_since_install"], 3);
    EXPECT_EQ(payload["game_count"], 2);
    EXPECT_EQ(payload["game_count_success"], 2) << "a game started before the generator still counts its win";
    // Each game is cut to whole seconds before adding: 12.75 gives 12 and 3.5 gives 3, so 15.
    EXPECT_EQ(payload["play_time"], 12 + 3) << "whole seconds per game";
    // The total is cut once, at the end: 12.75 + 3.5 = 16.25 gives 16. That is why it can exceed
    // the play time here.
    EXPECT_EQ(payload["total_time"], 16);
}

TEST_F(QelTokenGeneratorTest, TheTwentyFirstAdDropsTheOldestFromTheSessionButNotFromTheFirstList)
{
    StartSdk();
    // A separate object fed by hand, so the ads of the running generator do not mix in.
    QelTokenAdsInfo ads;
    for (int i = 1; i <= 21; ++i)
        ads.OnLoaded(QelTokenConstants::kFs,
                     {.impressionId = "fs-" + std::to_string(i), .creativeId = "c" + std::to_string(i)});
    Json payload;
    ads.AppendTo(payload);
    const std::vector<std::string> session = Creatives(payload["last_x_session_desc"]);
    const std::vector<std::string> first = Creatives(payload["first_x_session_desc"]);
    // Both lists hold at most 20 ads but fill up differently: the session list drops its oldest,
    // leaving c2 to c21, while the first list stops accepting, leaving c1 to c20.
    ASSERT_EQ(session.size(), 20u);
    EXPECT_EQ(session.front(), "c2");
    EXPECT_EQ(session.back(), "c21");
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first.front(), "c1");
    EXPECT_EQ(first.back(), "c20");

    // A listed ad is still merged into the full first list.
    ads.OnClosed(QelTokenConstants::kFs, {.impressionId = "fs-5"});
    Json after;
    ads.AppendTo(after);
    // Ads are matched by impression id. The first list begins with fs-1, so fs-5 sits at index 4,
    // and the close updates that entry without adding another.
    EXPECT_EQ(after["first_x_session_desc"][4]["is_shown"], 1);
    EXPECT_EQ(Creatives(after["first_x_session_desc"]).size(), 20u);
}

TEST_F(QelTokenGeneratorTest, EachImpressionsRevenueCountsOnce)
{
    StartSdk();
    QelTokenAdsInfo ads;
    // Tracked revenue waits for the next close of its kind. The first rewarded close takes the
    // 0.5, the second finds nothing left, and the 0.0 of the interstitial counts as no revenue.
    ads.OnImpressionTracked(QelTokenConstants::kRv, 0.5);
    ads.OnImpressionTracked(QelTokenConstants::kFs, 0.0);
    ads.OnClosed(QelTokenConstants::kRv, {.impressionId = "rv-1", .rewardGranted = true});
    // A close without a new tracked impression adds nothing and records no CPM.
    ads.OnClosed(QelTokenConstants::kRv, {.impressionId = "rv-2", .rewardGranted = true});
    ads.OnClosed(QelTokenConstants::kFs, {.impressionId = "fs-1"});
    Json payload;
    ads.AppendTo(payload);
    EXPECT_EQ(payload["rev_gen"], Json::parse(R"({"fs": 0.0, "rv": 0.5})"));
    // Entries stand in the order of closing: rv-1, rv-2, fs-1. None was loaded first, so the
    // tracked amount is the only source of a cpm.
    EXPECT_EQ(payload["last_x_session_desc"][0]["cpm"], 0.5);
    EXPECT_FALSE(payload["last_x_session_desc"][1].contains("cpm"));
    EXPECT_FALSE(payload["last_x_session_desc"][2].contains("cpm"));
}

TEST_F(QelTokenGeneratorTest, ACloseWithoutRewardMarksTheSkipUntilTheNextRewardedVideoShows)
{
    StartSdk();
    QelTokenAdsInfo ads;
    // Builds a new payload on each call, so the flag is read as it stands at that moment.
    const auto skipFlag = [&]
    {
        Json payload;
        ads.AppendTo(payload);
        return payload["has_skip_prior_rv"].get<int>();
    };
    ads.OnClosed(QelTokenConstants::kFs, {.impressionId = "fs-1"});
    EXPECT_EQ(skipFlag(), 1) << "an interstitial reports no reward";
    ads.OnShown(QelTokenConstants::kFs);
    EXPECT_EQ(skipFlag(), 1);
    // Showing a rewarded video clears the mark; the interstitial shown before it did not.
    ads.OnShown(QelTokenConstants::kRv);
    EXPECT_EQ(skipFlag(), 0);
    ads.OnClosed(QelTokenConstants::kRv, {.impressionId = "rv-1", .rewardGranted = false});
    EXPECT_EQ(skipFlag(), 1);
}

TEST_F(QelTokenGeneratorTest, StoredAttributionAndPurchasesAppearInTheirOutputForm)
{
    // The stored form has capitalised names and may hold nulls. The payload uses lower-case names
    // with underscores and leaves a null out, so the campaign disappears.
    engine::Preferences::SetString(
        "attribution_data_key",
        R"({"Network": "net", "Campaign": null, "CostType": "CPI", "CostAmount": 0.5,
                                       "CostCurrency": "EUR"})");
    std::vector<engine::PurchasedProduct> products{
        {.id = "no_ads", .type = "NonConsumable", .localizedPrice = "$1.99", .isoCurrencyCode = "USD"},
        UnpricedProduct("coins")};
    // Twenty more make 22 products, two above the limit of the payload's list. The first ones are
    // kept, so no_ads and coins stay at 0 and 1.
    for (int i = 0; i < 20; ++i)
        products.push_back(UnpricedProduct("extra" + std::to_string(i)));
    engine::Purchases::SetProducts(products);
    StartSdk();

    const Json payload = LastPayload();
    EXPECT_EQ(
        payload["attribution"],
        Json::parse(R"({"network": "net", "cost_type": "CPI", "cost_amount": 0.5, "cost_currency": "EUR"})"));
    const Json& purchases = payload["purchase_since_install"];
    ASSERT_EQ(purchases.size(), 20u);
    EXPECT_EQ(
        purchases[0],
        Json::parse(R"({"id": "no_ads", "type": "NonConsumable", "price": "$1.99", "currency": "USD"})"));
    EXPECT_EQ(purchases[1], Json::parse(R"({"id": "coins", "type": "Consumable"})"));
}

TEST_F(QelTokenGeneratorTest, AttributionChangesAreSavedOnTheMainThread)
{
    StartSdk();
    QelTokenAppInfo app;
    app.OnAttributionChanged({.Network = "net", .CostAmount = 2.0});
    // An empty id is ignored and does not take the place of a real one. After that the first id
    // wins: mmp-2 does not replace mmp-1.
    app.OnAttributionUserId("");
    app.OnAttributionUserId("mmp-1");
    app.OnAttributionUserId("mmp-2");
    Json payload;
    app.AppendTo(payload);
    EXPECT_EQ(payload["mmp_id"], "mmp-1");
    EXPECT_EQ(payload["attribution"], Json::parse(R"({"network": "net", "cost_amount": 2.0})"));
    // In storage the unset fields are kept as nulls, although the payload above leaves them out.
    EXPECT_EQ(Json::parse(engine::Preferences::GetString("attribution_data_key")),
              Json::parse(R"({"Network": "net", "Campaign": null, "CostType": null, "CostAmount": 2.0,
                              "CostCurrency": null})"));
}

TEST_F(QelTokenGeneratorTest, UnreadableStoredValuesAreLoggedAndReadAsDefaults)
{
    struct Case
    {
        const char* key;
        const char* stored;
        const char* message;
    };
    // The first text is not JSON at all. The others parse but have the wrong shape: text where a
    // number belongs, or a list where an object does.
    const std::vector<Case> cases{
        {"prev_ad_session_key", "not json", "QelTokenHelper GetAdsSession error: "},
        {"first_ad_sessions_key", R"([{"Cpm": "high"}])", "QelTokenHelper GetAdsSession error: "},
        {"total_ads_revenue_key", "[1]", "QelTokenHelper GetAdsRevenue error: "},
        {"attribution_data_key", R"({"CostAmount": "x"})", "QelTokenHelper GetAttributionData error: "},
    };
    for (const Case& c : cases)
        engine::Preferences::SetString(c.key, c.stored);
    // In place before the start, because the stored values are read during it.
    engine::LogCapture capture;
    StartSdk();
    for (const Case& c : cases)
        EXPECT_EQ(capture.Count(engine::LogLevel::Error, std::string("[ADS] QelTokenHelper: ") + c.message),
                  std::string_view(c.message) == cases[0].message ? 2 : 1)
            << c.key;
    // A payload is still sent, with an empty or zero value in place of each unreadable one.
    const Json payload = LastPayload();
    EXPECT_EQ(payload["prev_x_session_desc"], Json::array());
    EXPECT_EQ(payload["first_x_session_desc"], Json::array());
    EXPECT_EQ(payload["rev_gen_since_install"], Json::parse(R"({"fs": 0.0, "rv": 0.0})"));
    EXPECT_EQ(payload["attribution"], Json::object());
}

TEST_F(QelTokenGeneratorTest, AStoredValueNestedTooDeepIsRefusedLikeAnUnreadableOne)
{
    // 100,000 levels would overflow the stack of a recursive parse; the stored text is refused instead.
    const std::size_t depth = 100000;
    // The brackets are balanced, so the text is well-formed JSON and no syntax error would stop a
    // parser before the depth does.
    engine::Preferences::SetString("attribution_data_key", std::string(depth, '[') + std::string(depth, ']'));
    engine::LogCapture capture;
    StartSdk();
    EXPECT_EQ(capture.Count(engine::LogLevel::Error,
                            "[ADS] QelTokenHelper: QelTokenHelper GetAttributionData error: "),
              1);
    EXPECT_EQ(LastPayload()["attribution"], Json::object());
}

TEST_F(QelTokenGeneratorTest, APayloadThatCannotBeWrittenIsLoggedAndReported)
{
    // The byte 0xff cannot occur in UTF-8, and nlohmann throws when asked to write such a string.
    // The failure thus comes when the payload is turned into text, not while it is being built.
    engine::Purchases::SetProducts({UnpricedProduct("bad\xff")});
    engine::LogCapture capture;
    StartSdk();
    EXPECT_EQ(capture.Count(engine::LogLevel::Error,
                            "[ADS] QelTokenGenerator: QelAnalyticsProvider SetExtrasParameters error: "),
              1);
    EXPECT_EQ(engine::ServiceLog::ReportedExceptionCount(), 1);
    // The error arises before the plug-in is called, so nothing reaches it, not even a partial
    // payload.
    EXPECT_EQ(QelPluginStandIn::PayloadCount(), 0);
    EXPECT_EQ(QelPluginStandIn::CallsOf("setTestMode").size(), 1u) << "initialisation goes on";
}

} // namespace
} // namespace sdk::testing
