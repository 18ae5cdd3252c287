/*
 * Checks the static Corvex functions that game code calls: cohort and config items, init
 * listeners, ads, analytics reports and crash logging. Settings are placed before the SDK starts,
 * because start-up reads them, and until init has finished the lookups answer with defaults. Ads
 * and init listeners answer through callbacks, so the tests step frames and then compare what was
 * collected. Reports are checked through the lines they leave in the analytics log.
 */
#include "sdk/Corvex.h"

#include "engine/core/Time.h"
#include "engine/services/Ads.h"
#include "engine/services/AnalyticsLog.h"
#include "engine/services/RemoteConfig.h"
#include "engine/services/ServiceLog.h"
#include "sdk/AnalyticsStorageHelper.h"
#include "sdk/ads/SecondFSTrigger.h"
#include "sdk/config/ConfigRecords.h"
#include "sdk/config/CurrencyConfig.h"
#include "sdk/config/WheelOfFortuneConfig.h"
#include "tests/sdk/SdkFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace sdk
{
namespace
{

using Json = nlohmann::ordered_json;
using engine::AdKind;
using engine::AdOutcome;
using engine::LogLevel;

class CorvexTest : public testing::SdkFixture
{
protected:
    static std::vector<Json> Lines(std::string_view kind) { return engine::AnalyticsLog::LinesOfKind(kind); }
};

TEST_F(CorvexTest, TheCohortIsDefaultUntilInitHasFinished)
{
    PlaceAssetSettings({{"cohort", "BossLevel"}});
    EXPECT_EQ(Corvex::GetPlayerCohortName(), "Default");
    CorvexRoot::Create();
    // Creating the root is not enough; the configured name appears only after the frame in which
    // init finishes.
    EXPECT_EQ(Corvex::GetPlayerCohortName(), "Default");
    RunFrames(1);
    EXPECT_EQ(Corvex::GetPlayerCohortName(), "BossLevel");
}

TEST_F(CorvexTest, WithInitNeverFinishingTheCohortAndItemsStayDefault)
{
    // The settings do hold a cohort and an item, so the defaults below come from the unfinished
    // init and not from missing data.
    PlaceAssetSettings({{"initDelaySeconds", "never"},
                        {"cohort", "BossLevel"},
                        {"items", {{"GeneralConfig", {{"ChiselSpeedMax", 30}}}}}});
    StartSdk();
    RunFrames(20);
    EXPECT_FALSE(Corvex::IsInitFinished());
    EXPECT_EQ(Corvex::GetPlayerCohortName(), "Default");
    EXPECT_EQ(Corvex::GetItemOrDefault<GeneralConfig>(), GeneralConfig());
}

TEST_F(CorvexTest, AnEmptyCohortNameReadsAsDefaultAndOthersAsTheyAre)
{
    StartSdk();
    engine::RemoteConfig::SetCohortName("");
    EXPECT_EQ(Corvex::GetPlayerCohortName(), "Default");
    // Only the empty name is replaced. The spelling is passed on unchanged, with no matching
    // against "BossLevel".
    engine::RemoteConfig::SetCohortName("bosslevel");
    EXPECT_EQ(Corvex::GetPlayerCohortName(), "bosslevel");
}

TEST_F(CorvexTest, TheCohortOptionWinsOverTheFiles)
{
    PlaceAssetSettings({{"cohort", "BossLevel"}});
    // Configured before the start, next to a file that names another cohort, to show which source
    // has the last word.
    engine::Services::Configure({.cohort = "MergeSpiral"});
    StartSdk();
    EXPECT_EQ(Corvex::GetPlayerCohortName(), "MergeSpiral");
}

TEST_F(CorvexTest, InitListenersRunOnceAtTheEndOfInitInSubscriptionOrder)
{
    PlaceAssetSettings({{"privacy", {{"countryCode", "DE"}, {"adsConsent", false}}}});
    std::vector<std::string> calls;
    Corvex::SubscribeOnInitFinishedEvent([&](const CorvexInitCallbackResult& r)
                                         { calls.push_back("a" + r.CountryCode); });
    // Sits between the other two, so its removal also shows that the remaining listeners keep
    // their order.
    engine::EventToken removed = Corvex::SubscribeOnInitFinishedEvent([&](const CorvexInitCallbackResult&)
                                                                      { calls.emplace_back("removed"); });
    Corvex::SubscribeOnInitFinishedEvent(
        [&](const CorvexInitCallbackResult& r)
        { calls.emplace_back(r.AdsConsentGranted ? "b-consent" : "b-no-consent"); });
    Corvex::UnSubscribeOnInitFinishedEvent(removed);
    // Using a token a second time must not remove some other listener.
    Corvex::UnSubscribeOnInitFinishedEvent(removed); // stale: nothing

    CorvexRoot::Create();
    EXPECT_TRUE(calls.empty());
    // More frames than init needs, so a listener called again on a later frame would show up as an
    // extra entry.
    RunFrames(5);

    // The country code and the consent flag come from the privacy settings and reach the listeners
    // through the result.
    EXPECT_EQ(calls, (std::vector<std::string>{"aDE", "b-no-consent"}));
}

TEST_F(CorvexTest, AListenerSubscribedAfterInitRunsOnTheNextFrameUnlessUnsubscribedFirst)
{
    StartSdk();
    int kept = 0;
    int dropped = 0;
    Corvex::SubscribeOnInitFinishedEvent([&](const CorvexInitCallbackResult&) { ++kept; });
    engine::EventToken token =
        Corvex::SubscribeOnInitFinishedEvent([&](const CorvexInitCallbackResult&) { ++dropped; });
    // The late listener is not called inside the subscription. That wait is what gives the caller
    // a chance to withdraw it with the token.
    EXPECT_EQ(kept, 0);
    Corvex::UnSubscribeOnInitFinishedEvent(token);
    RunFrames(3);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(dropped, 0);
}

TEST_F(CorvexTest, AListenerSubscribingFromInsideTheInitEventRunsOnTheNextFrame)
{
    std::vector<int64_t> frames;
    // The inner subscription happens while the event is being sent. It counts as a late one and
    // waits a frame instead of joining the running pass, which would change the list being walked.
    Corvex::SubscribeOnInitFinishedEvent(
        [&](const CorvexInitCallbackResult&)
        {
            frames.push_back(engine::Time::FrameCount());
            Corvex::SubscribeOnInitFinishedEvent([&](const CorvexInitCallbackResult&)
                                                 { frames.push_back(engine::Time::FrameCount()); });
        });
    StartSdk();
    RunFrames(3);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST_F(CorvexTest, AMissingItemGivesTheConstructorDefaults)
{
    StartSdk();
    const GeneralConfig general = Corvex::GetItemOrDefault<GeneralConfig>();
    EXPECT_EQ(general, GeneralConfig());
    // Fixed numbers beside the comparison above, which would also hold if the constructor defaults
    // themselves had changed.
    EXPECT_EQ(general.ChiselSpeedMax, 18);
    EXPECT_EQ(Corvex::GetItemOrDefault<FlightModeConfig>().AdSeconds, 5);
    EXPECT_EQ(Corvex::GetItemOrDefault<SecondFSTrigger>(), SecondFSTrigger());
}

TEST_F(CorvexTest, APartialItemChangesOnlyItsFieldsAndUnknownKeysAreIgnored)
{
    // One field of each kind, a number and a flag, plus a key the record does not have. Fields
    // missing from the item keep their constructor value, as MinimumGameCount does with 1.
    PlaceAssetSettings(
        {{"items",
          {{"GeneralConfig", {{"ChiselSpeedMax", 20}, {"MultiplyCoins", true}, {"NotAField", 1}}},
           {"WheelOfFortuneConfig", {{"GameRate", 3}}}}}});
    StartSdk();
    // Starts after the SDK is up, so only messages from the lookups are counted.
    engine::LogCapture capture;

    GeneralConfig expected;
    expected.ChiselSpeedMax = 20;
    expected.MultiplyCoins = true;
    EXPECT_EQ(Corvex::GetItemOrDefault<GeneralConfig>(), expected);
    EXPECT_EQ(Corvex::GetItemOrDefault<WheelOfFortuneConfig>().GameRate, 3);
    EXPECT_EQ(Corvex::GetItemOrDefault<WheelOfFortuneConfig>().MinimumGameCount, 1);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

// One field of GeneralConfig and a value whose type does not fit it.
struct WrongTypeCase
{
    const char* field;
    Json value;
};

class WrongTypeTest : public testing::SdkFixture, public ::testing::WithParamInterface<WrongTypeCase>
{
};

TEST_P(WrongTypeTest, AValueOfTheWrongTypeKeepsTheDefaultWithOneErrorNamingItemAndField)
{
    const WrongTypeCase& c = GetParam();
    // A valid field rides along with the bad one, to show that the error costs only that field and
    // not the whole record.
    PlaceAssetSettings({{"items", {{"GeneralConfig", {{c.field, c.value}, {"EndGameMultiplier", 4}}}}}});
    StartSdk();
    engine::LogCapture capture;

    const GeneralConfig read = Corvex::GetItemOrDefault<GeneralConfig>();

    GeneralConfig expected;
    expected.EndGameMultiplier = 4;
    EXPECT_EQ(read, expected);
    // An assert, because the next line reads the first message and needs it to exist.
    ASSERT_EQ(capture.Count(LogLevel::Error), 1);
    const std::string message = capture.Texts(LogLevel::Error)[0];
    // The names are searched with their quotes, so a longer name that merely contains them would
    // not pass.
    EXPECT_NE(message.find("\"GeneralConfig\""), std::string::npos) << message;
    EXPECT_NE(message.find(std::string("\"") + c.field + "\""), std::string::npos) << message;
}

// Conversion is strict: a fraction is not cut to a whole number, 1 is not true and "true" is not a
// flag. A null counts as a wrong type and is reported, unlike a key that is absent.
INSTANTIATE_TEST_SUITE_P(Fields, WrongTypeTest,
                         ::testing::Values(WrongTypeCase{"ChiselSpeedMax", "fast"},
                                           WrongTypeCase{"CoinMultiplier", 2.5},
                                           WrongTypeCase{"MultiplyCoins", 1},
                                           WrongTypeCase{"CoinMultiplier", nullptr},
                                           WrongTypeCase{"ShowBeforeCompleteScreen", "true"}));

TEST_F(CorvexTest, PrivateFieldsNeverComeFromTheItem)
{
    // The item offers values for the record's running counters as well. The expected record
    // differs from a fresh one only in SessionCap, so the counters stay out of reach of remote
    // data.
    PlaceAssetSettings(
        {{"items",
          {{"SecondFSTrigger",
            {{"TriggerPoints", {2, 5}}, {"StartGameCount", 9}, {"TimesTriggered", 9}, {"SessionCap", 2}}}}}});
    StartSdk();
    SecondFSTrigger expected;
    expected.SessionCap = 2;
    EXPECT_EQ(Corvex::GetItemOrDefault<SecondFSTrigger>(), expected);
}

TEST_F(CorvexTest, EachCallGivesAFreshRecord)
{
    PlaceAssetSettings({{"items", {{"CurrencyConfig", {{"Prices", {10, 20, 30}}}}}}});
    StartSdk();
    CurrencyConfig first = Corvex::GetItemOrDefault<CurrencyConfig>();
    // The result belongs to the caller; if the lookup handed out a shared record, the 40 would
    // turn up in the next one.
    first.Prices.push_back(40);
    EXPECT_EQ(Corvex::GetItemOrDefault<CurrencyConfig>().Prices, (std::vector<double>{10, 20, 30}));
}

TEST_F(CorvexTest, AnItemThatIsNotAnObjectGivesTheDefaultsWithOneError)
{
    StartSdk();
    // Set after init, which shows that a lookup reads the item as it is now and not as it was at
    // start.
    engine::RemoteConfig::SetItem("FlightModeConfig", 3);
    engine::LogCapture capture;
    EXPECT_EQ(Corvex::GetItemOrDefault<FlightModeConfig>(), FlightModeConfig());
    EXPECT_EQ(capture.Count(LogLevel::Error, "\"FlightModeConfig\""), 1);
}

struct FacadeAdCase
{
    AdKind kind;
    std::optional<AdOutcome> outcome; // none: nothing available
    // What the caller's callback receives, and also the outcome that is logged.
    bool expected;
};

class FacadeAdTest : public testing::SdkFixture, public ::testing::WithParamInterface<FacadeAdCase>
{
};

TEST_P(FacadeAdTest, ReportsTheRequestAndTheOutcomeAndCompletesOnce)
{
    const FacadeAdCase& c = GetParam();
    StartSdk();
    // Without an outcome the ad kind stays unavailable, and the request still has to be answered
    // and logged.
    if (c.outcome)
    {
        engine::Ads::SetAvailable(c.kind, true);
        engine::Ads::SetNextPlay(c.kind, {.outcome = *c.outcome});
    }
    // A list instead of a single flag, so that a callback called twice fails the comparison.
    std::vector<bool> results;
    auto record = [&](bool result) { results.push_back(result); };
    const bool interstitial = c.kind == AdKind::Interstitial;
    if (interstitial)
        Corvex::ShowInterstitial(record, true, "after_results");
    else
        Corvex::ShowRewardedVideo(record, "double_coins");
    RunFrames(4);

    EXPECT_EQ(results, std::vector<bool>{c.expected});
    const std::string prefix = interstitial ? "interstitial" : "rewarded";
    const std::vector<Json> requests = engine::AnalyticsLog::LinesOfKind(prefix + "_requested");
    const std::vector<Json> outcomes = engine::AnalyticsLog::LinesOfKind(prefix + "_result");
    // Asserts, because the checks below index the first line of each list.
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(requests[0]["name"], interstitial ? "after_results" : "double_coins");
    EXPECT_EQ(outcomes[0]["outcome"], c.expected);
    const int shown = interstitial ? AnalyticsStorageHelper::Instance().GetInterstitialShownCount()
                                   : AnalyticsStorageHelper::Instance().GetRewardedVideoShownCount();
    // Skipped counts as shown because the ad did start; a failed or unavailable one leaves the
    // counter at 0.
    EXPECT_EQ(shown, c.outcome && *c.outcome != AdOutcome::Failed ? 1 : 0);
}

// The two kinds differ for Skipped: an interstitial only has to be over, so it gives true, while a
// rewarded video has to be watched to the end before it earns the reward.
INSTANTIATE_TEST_SUITE_P(KindsAndOutcomes, FacadeAdTest,
                         ::testing::Values(FacadeAdCase{AdKind::Interstitial, AdOutcome::Watched, true},
                                           FacadeAdCase{AdKind::Interstitial, AdOutcome::Skipped, true},
                                           FacadeAdCase{AdKind::Interstitial, AdOutcome::Failed, false},
                                           FacadeAdCase{AdKind::Interstitial, std::nullopt, false},
                                           FacadeAdCase{AdKind::RewardedVideo, AdOutcome::Watched, true},
                                           FacadeAdCase{AdKind::RewardedVideo, AdOutcome::Skipped, false},
                                           FacadeAdCase{AdKind::RewardedVideo, AdOutcome::Failed, false},
                                           FacadeAdCase{AdKind::RewardedVideo, std::nullopt, false}));

TEST_F(CorvexTest, NothingIsAvailableByDefault)
{
    StartSdk();
    EXPECT_FALSE(Corvex::IsInterstitialAvailable(false));
    EXPECT_FALSE(Corvex::IsRewardedVideoAvailable(false));
}

TEST_F(CorvexTest, ARewardedVideoAskedWhileAnInterstitialShowsCompletesFalse)
{
    // The ad lasts 0.2 s, or 10 frames, so the interstitial is still on screen when the video is
    // asked for.
    PlaceAssetSettings({{"ads", {{"interstitial", true}, {"rewardedVideo", true}, {"seconds", 0.2}}}});
    StartSdk();
    std::vector<std::string> calls;
    Corvex::ShowInterstitial([&](bool r) { calls.emplace_back(r ? "fs:true" : "fs:false"); }, true,
                             "before_results");
    Corvex::ShowRewardedVideo([&](bool r) { calls.emplace_back(r ? "rv:true" : "rv:false"); }, "revive");
    RunFrames(20);
    // The refusal does not wait for the running ad and arrives first. The interstitial carries on
    // undisturbed and completes true.
    EXPECT_EQ(calls, (std::vector<std::string>{"rv:false", "fs:true"}));
}

TEST_F(CorvexTest, RewardedVideoSubscribersHearTheCurrentValueAtOnceThenEachChange)
{
    PlaceAssetSettings({{"ads", {{"rewardedVideo", true}}}});
    StartSdk();
    std::vector<bool> heard;
    engine::EventToken token =
        Corvex::SubscribeOnRewardedVideoLoaded([&](bool loaded) { heard.push_back(loaded); }, false);
    // No frame has run, so the current value was delivered inside the subscription.
    EXPECT_EQ(heard, std::vector<bool>{true});

    engine::Ads::SetAvailable(AdKind::RewardedVideo, false);
    // A change of the other ad kind must not reach this subscriber; the list grows only by the
    // false from the line above.
    engine::Ads::SetAvailable(AdKind::Interstitial, true);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    Corvex::UnSubscribeOnRewardedVideoLoaded(token);
    // A real change after the token was given back, which shows that nobody is listening any more.
    engine::Ads::SetAvailable(AdKind::RewardedVideo, true);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(CorvexTest, GameReportsCarryTheirLevelStatusScoreAndOrderedProperties)
{
    StartSdk();
    Json properties = Json::object();
    // The keys are not in alphabetical order on purpose: the text comparison below passes only if
    // the log keeps them in the order given.
    properties["coins_collected_in_game"] = 12;
    properties["fever_used"] = true;
    properties["accumulated_score"] = 340;
    Corvex::OnGameStarted("7");
    Corvex::OnGameFinished(false, 340.1f, properties);

    const Json started = Lines("game_started").at(0);
    EXPECT_EQ(started["level"], "7");
    // Properties that were not passed leave no key at all, not an empty object.
    EXPECT_FALSE(started.contains("properties"));
    const Json finished = Lines("game_finished").at(0);
    EXPECT_EQ(finished["status"], "fail");
    // 340.1f widened to double is not equal to 340.1, so this holds only if the score is logged as
    // its short decimal value.
    EXPECT_EQ(finished["score"], 340.1);
    EXPECT_EQ(finished["properties"].dump(), properties.dump());
}

TEST_F(CorvexTest, CustomEventsNameTheirProvidersOnlyWhenGiven)
{
    StartSdk();
    // The first event passes a type and a provider list, the second neither, to compare a full
    // line with a minimal one.
    Corvex::TrackCustomEvent("main_view", {{"energy_count", -1}, {"game_count", 0}}, "custom",
                             std::vector{Corvex::AnalyticsProvider::Kesslyn});
    Corvex::TrackCustomEvent("Zoning", {{"zone", "Cave Ride"}});

    const std::vector<Json> events = Lines("custom");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["name"], "main_view");
    EXPECT_EQ(events[0]["type"], "custom");
    EXPECT_EQ(events[0]["providers"], Json::array({"Kesslyn"}));
    EXPECT_FALSE(events[1].contains("providers"));
    EXPECT_FALSE(events[1].contains("type"));
}

TEST_F(CorvexTest, TheOtherReportsEachLeaveOneLine)
{
    PlaceAssetSettings({{"ads", {{"banner", true}}}});
    StartSdk();
    int privacyClosed = 0;
    float bannerHeight = 0;
    // The height comes back through a callback, so it is checked after the frames below.
    Corvex::ShowBanner([&](float height) { bannerHeight = height; });
    Corvex::OnRewardedVideoButtonShown("Loose_RV");
    Corvex::ShowGDPRSettings([&] { ++privacyClosed; });
    Corvex::OnGameInteractable();
    RunFrames(2);

    EXPECT_EQ(Lines("banner_shown").size(), 1u);
    EXPECT_EQ(bannerHeight, 150);
    EXPECT_EQ(Lines("rewarded_button_shown").at(0)["name"], "Loose_RV");
    EXPECT_EQ(Lines("privacy_screen").size(), 1u);
    EXPECT_EQ(privacyClosed, 1);
    EXPECT_EQ(Lines("game_interactable").size(), 1u);
    // The file and the count in memory have to agree, so no report is only kept in memory and none
    // is written twice.
    EXPECT_EQ(DataLines(engine::AnalyticsLog::kFileName).size(), engine::AnalyticsLog::Count());
}

TEST_F(CorvexTest, LogExceptionWritesOneCrashReport)
{
    engine::LogCapture capture;
    Corvex::LogException(std::runtime_error("payload failed"));
    // One exception gives both a log error with its text and one counted report.
    EXPECT_EQ(capture.Count(LogLevel::Error, "payload failed"), 1);
    EXPECT_EQ(engine::ServiceLog::ReportedExceptionCount(), 1);
}

TEST_F(CorvexTest, TheReportGivesCohortCountsAndEvents)
{
    PlaceAssetSettings({{"cohort", "3lives"}});
    StartSdk();
    Corvex::OnGameStarted("1");
    const Json report = Corvex::Report();
    EXPECT_EQ(report["cohort"], "3lives");
    EXPECT_EQ(report["launchCount"], 1);
    EXPECT_EQ(report["gameCount"], 1);
    // The two events are the session_started of the launch and the game_started from above.
    EXPECT_EQ(report["analyticsEvents"], 2);
}

} // namespace
} // namespace sdk
