/*
 * Checks the condition gate that AdsWrapper puts in front of an interstitial request. The
 * parameterized test sets the cohort, starts the SDK and supplies a level, which the global
 * condition reads when it is evaluated. If the condition refuses, the completion runs inside the
 * call and no request is logged. Otherwise the request is logged and the completion comes in a
 * later frame, so both the log and the moment of completion are compared.
 */
#include "sdk/ads/AdsWrapper.h"

#include "engine/services/AnalyticsLog.h"
#include "engine/services/Services.h"
#include "sdk/Corvex.h"
#include "tests/sdk/SdkFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sdk
{
namespace
{

using Json = nlohmann::ordered_json;

struct GateCase
{
    std::string name;
    std::string cohort;
    int level;
    bool global; // the global condition is passed; otherwise no condition
    bool asked;  // the facade is asked for an interstitial
};

using AdsWrapperTest = testing::SdkFixture;

class AdsWrapperGateTest : public testing::SdkFixture, public ::testing::WithParamInterface<GateCase>
{
};

TEST_P(AdsWrapperGateTest, AsksTheFacadeOnlyWhenTheConditionAllows)
{
    const GateCase& c = GetParam();
    engine::Services::Configure({.cohort = c.cohort});
    StartSdk();
    AdsWrapper::SetLevelSource([level = c.level] { return level; });

    // Completions are collected in a list, so a completion that ran twice would fail the
    // comparison with a single false.
    std::vector<bool> results;
    bool completedInside = false;
    AdsWrapper::ShowInterstitial([&](bool shown) { results.push_back(shown); }, false, "after_results",
                                 c.global ? AdsWrapper::s_GlobalCondition : AdsWrapper::Condition());
    // Must be read before frames run: afterwards an immediate completion can no longer be told
    // from a deferred one.
    completedInside = !results.empty();
    RunFrames(4);

    EXPECT_EQ(results, std::vector<bool>{false}) << "one completion; no ad is available here";
    const std::vector<Json> requests = engine::AnalyticsLog::LinesOfKind("interstitial_requested");
    if (!c.asked)
    {
        EXPECT_TRUE(requests.empty());
        EXPECT_TRUE(completedInside) << "a held-back ad completes inside the call";
        return;
    }
    EXPECT_FALSE(completedInside) << "the facade completes on a later frame";
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["name"], "after_results");
    EXPECT_EQ(requests[0]["properties"]["ignore_conditions"], true)
        << "the SDK's own conditions are always ignored";
}

// Levels 3 and 4 sit on either side of the limit in the named cohort: 3 is refused, 4 passes.
// Level 1 returns with another cohort, other letter case and no condition, and each of these lets
// the request through.
INSTANTIATE_TEST_SUITE_P(
    CohortsAndLevels, AdsWrapperGateTest,
    ::testing::Values(GateCase{"HeldBackOnLevel3", "NoInterstitialOnFirstLevel", 3, true, false},
                      GateCase{"HeldBackOnLevel1", "NoInterstitialOnFirstLevel", 1, true, false},
                      GateCase{"ShownOnLevel4", "NoInterstitialOnFirstLevel", 4, true, true},
                      GateCase{"OtherCohortOnLevel1", "BossLevel", 1, true, true},
                      GateCase{"CohortNamesAreCaseSensitive", "nointerstitialonfirstlevel", 1, true, true},
                      GateCase{"NoConditionAlwaysAsks", "NoInterstitialOnFirstLevel", 1, false, true}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return info.param.name; });

TEST_F(AdsWrapperTest, GlobalConditionFollowsTheLevelAtEachCallAndAssumesTheFirstWithoutASource)
{
    engine::Services::Configure({.cohort = "NoInterstitialOnFirstLevel"});
    StartSdk();
    EXPECT_FALSE(AdsWrapper::s_GlobalCondition(""));
    int level = 3;
    // Captured by reference, so the change to 4 below reaches the next evaluation without setting
    // the source again.
    AdsWrapper::SetLevelSource([&] { return level; });
    EXPECT_FALSE(AdsWrapper::s_GlobalCondition(""));
    level = 4;
    EXPECT_TRUE(AdsWrapper::s_GlobalCondition(""));
}

TEST_F(AdsWrapperTest, HeldBackWithoutACompletionDoesNothing)
{
    StartSdk();
    // The completion is empty, so the refusing path has to cope with having nothing to call.
    AdsWrapper::ShowInterstitial({}, false, "revive_canceled", [](const std::string&) { return false; });
    RunFrames(2);
    EXPECT_TRUE(engine::AnalyticsLog::LinesOfKind("interstitial_requested").empty());
}

} // namespace
} // namespace sdk
