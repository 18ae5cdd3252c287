/*
 * Scripts simulated ads and checks their completions, events and shown counts. A test sets
 * availability and the next play first, calls Show, then runs frames, because a completion is
 * delivered on a later frame and not inside the call. Ads and AnalyticsStorage are used through
 * static functions, so the ads of one test share a single history, showing state and set of
 * counters. The banner follows its own path: a request waits until a banner is available and then
 * reports its height.
 */
#include "engine/services/Ads.h"

#include "engine/services/AnalyticsStorage.h"
#include "tests/engine/services/ServicesFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace engine
{
namespace
{

// Records every completion of the ads it shows.
class AdsTest : public testing::ServicesFixture
{
protected:
    // The callback holds a reference, so the vector must outlive the frames that deliver the
    // result. Each call appends, which makes a repeated completion visible as a second entry.
    std::function<void(bool)> Recorder(std::vector<bool>& results)
    {
        return [&results](bool result) { results.push_back(result); };
    }

    // Drops everything but the kind, so a whole event sequence can be compared at once.
    std::vector<AdEventKind> EventKinds() const
    {
        std::vector<AdEventKind> kinds;
        for (const AdEvent& event : Ads::History())
            kinds.push_back(event.kind);
        return kinds;
    }
};

struct OutcomeCase
{
    AdKind kind;
    std::optional<AdOutcome> outcome; // none: no ad available
    // The value passed to the completion, whose meaning depends on the kind: an interstitial
    // reports that it was shown, a rewarded video that the reward was earned.
    bool expected;
    int shownCount; // interstitials or rewarded videos counted as shown
};

class AdOutcomeTest : public AdsTest, public ::testing::WithParamInterface<OutcomeCase>
{
};

TEST_P(AdOutcomeTest, CompletesOnceOnALaterFrameWithTheKindsMeaningOfTheOutcome)
{
    const OutcomeCase& c = GetParam();
    // Without an outcome nothing is made available, and Show must still complete, with false.
    if (c.outcome)
    {
        Ads::SetAvailable(c.kind, true);
        Ads::SetNextPlay(c.kind, {.outcome = *c.outcome});
    }
    std::vector<bool> results;
    Ads::Show(c.kind, "placement", Recorder(results));
    EXPECT_TRUE(results.empty()) << "the completion never runs inside Show";

    // More frames than one completion needs, leaving time for a wrongly repeated one to turn up.
    RunFrames(5);

    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], c.expected);
    EXPECT_FALSE(Ads::IsShowing());
    // The kinds are counted separately, so the counter is picked to match the ad shown.
    const int shown = c.kind == AdKind::Interstitial ? AnalyticsStorage::InterstitialShownCount()
                                                     : AnalyticsStorage::RewardedVideoShownCount();
    EXPECT_EQ(shown, c.shownCount);
}

// The Skipped rows set the kinds apart: both ads count as shown, but the interstitial completes
// with true and the rewarded video with false. A failed or unavailable ad completes with false and
// is not counted.
INSTANTIATE_TEST_SUITE_P(KindsAndOutcomes, AdOutcomeTest,
                         ::testing::Values(OutcomeCase{AdKind::Interstitial, AdOutcome::Watched, true, 1},
                                           OutcomeCase{AdKind::Interstitial, AdOutcome::Skipped, true, 1},
                                           OutcomeCase{AdKind::Interstitial, AdOutcome::Failed, false, 0},
                                           OutcomeCase{AdKind::Interstitial, std::nullopt, false, 0},
                                           OutcomeCase{AdKind::RewardedVideo, AdOutcome::Watched, true, 1},
                                           OutcomeCase{AdKind::RewardedVideo, AdOutcome::Skipped, false, 1},
                                           OutcomeCase{AdKind::RewardedVideo, AdOutcome::Failed, false, 0},
                                           OutcomeCase{AdKind::RewardedVideo, std::nullopt, false, 0}));

TEST_F(AdsTest, AnAdAskedWhileAnotherShowsCompletesWithFalseAndLeavesTheFirstAlone)
{
    Ads::SetAvailable(AdKind::Interstitial, true);
    Ads::SetAvailable(AdKind::RewardedVideo, true);
    // Long enough to keep the first ad on screen past the next frame, where the refusal of the
    // second arrives.
    Ads::SetNextPlay(AdKind::Interstitial, {.seconds = 0.1});
    std::vector<bool> first;
    std::vector<bool> second;
    Ads::Show(AdKind::Interstitial, "first", Recorder(first));
    Ads::Show(AdKind::RewardedVideo, "second", Recorder(second));

    RunFrames(1);
    EXPECT_EQ(second, std::vector<bool>{false});
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(Ads::IsShowing());

    RunFrames(10);
    EXPECT_EQ(first, std::vector<bool>{true});
    // Checked again after the first ad has ended, since the refused request must not be queued and
    // played then.
    EXPECT_EQ(second, std::vector<bool>{false});
    EXPECT_EQ(AnalyticsStorage::RewardedVideoShownCount(), 0);
}

TEST_F(AdsTest, ACompletionThatShowsAnotherAdGetsItsOwnSingleCompletion)
{
    Ads::SetAvailable(AdKind::Interstitial, true);
    std::vector<bool> outer;
    std::vector<bool> inner;
    // Show refuses a request while an ad is showing, so the inner ad can complete with true only
    // if the outer one is already finished when its completion runs.
    Ads::Show(AdKind::Interstitial, "outer",
              [&](bool result)
              {
                  outer.push_back(result);
                  Ads::Show(AdKind::Interstitial, "inner", Recorder(inner));
              });

    // Has to cover both ads one after the other, as the inner one starts only when the outer one
    // completes.
    RunFrames(6);

    EXPECT_EQ(outer, std::vector<bool>{true});
    EXPECT_EQ(inner, std::vector<bool>{true});
    EXPECT_EQ(AnalyticsStorage::InterstitialShownCount(), 2);
}

TEST_F(AdsTest, AnAdStaysOnScreenForItsSecondsOfRealTime)
{
    Ads::SetAvailable(AdKind::RewardedVideo, true);
    Ads::SetNextPlay(AdKind::RewardedVideo, {.seconds = 0.1});
    std::vector<bool> results;
    Ads::Show(AdKind::RewardedVideo, "rv", Recorder(results));

    RunFrames(4, 0.02); // 0.08 s
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(Ads::IsShowing());
    // Six frames make 0.12 s. The checks fall on either side of 0.1 s and not on it, so rounding
    // in the summed frame times cannot change the result.
    RunFrames(2, 0.02);
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(AdsTest, ClosingARewardedVideoEarlyEarnsNoReward)
{
    Ads::SetAvailable(AdKind::RewardedVideo, true);
    // Five seconds is far more than the frames run here, so only CloseShowing can end the ad.
    Ads::SetNextPlay(AdKind::RewardedVideo, {.seconds = 5});
    std::vector<bool> results;
    Ads::Show(AdKind::RewardedVideo, "rv", Recorder(results));
    RunFrames(2);

    Ads::CloseShowing();
    // Closing early follows the same rule as Show: the completion waits for the next frame.
    EXPECT_TRUE(results.empty());
    RunFrames(1);

    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(Ads::History().empty());
    const AdEvent& closed =
        Ads::History()[Ads::History().size() - 3]; // then the next ad's load request, loaded
    EXPECT_EQ(closed.kind, AdEventKind::Closed);
    EXPECT_FALSE(closed.rewardGranted);
}

TEST_F(AdsTest, AShownAdRaisesItsEventsInOrderUnderOneImpressionIdThenLoadsTheNext)
{
    Ads::SetAvailable(AdKind::Interstitial, true);
    Ads::SetNextPlay(AdKind::Interstitial, {.clicked = true});
    // The empty completion is allowed; the ad still plays and raises its events.
    Ads::Show(AdKind::Interstitial, "before_results", {});
    RunFrames(3);

    using K = AdEventKind;
    // Entries 0 to 5 belong to the ad shown, from its load to its close; 6 and 7 load the one that
    // follows.
    EXPECT_EQ(EventKinds(), (std::vector<K>{K::LoadRequest, K::Loaded, K::Shown, K::ImpressionRevenue,
                                            K::Clicked, K::Closed, K::LoadRequest, K::Loaded}));
    const std::vector<AdEvent>& events = Ads::History();
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(events[i].impressionId, events[0].impressionId) << i;
    // Finding the text with rfind limited to position 0 is a test for a prefix.
    EXPECT_EQ(events[0].impressionId.rfind("fs-", 0), 0u);
    // The next load starts a new impression, so its id must differ.
    EXPECT_NE(events[6].impressionId, events[0].impressionId);
    EXPECT_EQ(events[2].placement, "before_results");
    EXPECT_EQ(events[5].placement, "before_results");
}

TEST_F(AdsTest, AvailabilityListenersHearEachChangeOnce)
{
    std::vector<std::pair<AdKind, bool>> heard;
    Ads::AvailabilityChanged.Subscribe([&](AdKind kind, bool available)
                                       { heard.emplace_back(kind, available); });

    Ads::SetAvailable(AdKind::RewardedVideo, true);
    // Repeats the current value, which is no change, so four calls give three notifications.
    Ads::SetAvailable(AdKind::RewardedVideo, true);
    Ads::SetAvailable(AdKind::RewardedVideo, false);
    Ads::SetAvailable(AdKind::Mrec, true);

    EXPECT_EQ(heard,
              (std::vector<std::pair<AdKind, bool>>{
                  {AdKind::RewardedVideo, true}, {AdKind::RewardedVideo, false}, {AdKind::Mrec, true}}));
    EXPECT_TRUE(Ads::IsAvailable(AdKind::Mrec));
    EXPECT_FALSE(Ads::IsAvailable(AdKind::RewardedVideo));
}

TEST_F(AdsTest, TheBannerShowsOnTheFrameAfterItBecomesAvailable)
{
    std::vector<float> heights;
    Ads::SetBannerHeight(168);
    // Asked for before any banner is available: the request is neither refused nor dropped, and
    // stays pending over the next three frames.
    Ads::ShowBanner([&](float height) { heights.push_back(height); });
    RunFrames(3);
    EXPECT_TRUE(heights.empty());
    EXPECT_FALSE(Ads::IsBannerShown());

    Ads::SetAvailable(AdKind::Banner, true);
    // Becoming available does not run the callback inside SetAvailable; the pending request is
    // answered by the next frame.
    EXPECT_TRUE(heights.empty());
    RunFrames(1);
    EXPECT_EQ(heights, std::vector<float>{168});
    EXPECT_TRUE(Ads::IsBannerShown());

    Ads::ShowBanner([&](float height) { heights.push_back(height); });
    RunFrames(2);
    EXPECT_EQ(heights.size(), 1u) << "a banner already on screen is not shown again";
}

} // namespace
} // namespace engine
