/*
 * Checks the gate that decides whether a second full-screen ad may run, from launch and game
 * counts, listed trigger points and a session cap. Tests advance the counters in AnalyticsStorage,
 * and GameStarted stores the game count as the base for local counts. ShouldTrigger then gives its
 * verdict and, when an interstitial is loaded, an approval under the conditional trigger also uses
 * up one place of the cap. The order of playing games and calling GameStarted therefore matters.
 */
#include "sdk/ads/SecondFSTrigger.h"

#include "engine/services/Ads.h"
#include "engine/services/AnalyticsStorage.h"
#include "tests/sdk/SdkFixture.h"

#include <gtest/gtest.h>

namespace sdk
{

// The test hook into the gate's private state.
struct SecondFSTriggerTestAccess
{
    static void SetTriggerPoints(SecondFSTrigger& trigger, std::vector<int> points)
    {
        trigger.TriggerPoints = std::move(points);
    }
    static int TimesTriggered(const SecondFSTrigger& trigger) { return trigger.TimesTriggered; }
    static int StartGameCount(const SecondFSTrigger& trigger) { return trigger.StartGameCount; }
};

namespace
{

using Access = SecondFSTriggerTestAccess;

class SecondFSTriggerTest : public testing::SdkFixture
{
protected:
    // Advances the stored game total, which both global and local checks read. Calls before
    // GameStarted raise the base; calls after it raise the local count.
    static void PlayGames(int count)
    {
        for (int i = 0; i < count; ++i)
            engine::AnalyticsStorage::CountGame();
    }
    static void Launch(int count)
    {
        for (int i = 0; i < count; ++i)
            engine::AnalyticsStorage::CountLaunch();
    }
    static void InterstitialsLoaded(bool loaded)
    {
        engine::Ads::SetAvailable(engine::AdKind::Interstitial, loaded);
    }
};

TEST_F(SecondFSTriggerTest, TheDefaultsAlwaysAgree)
{
    SecondFSTrigger trigger;
    trigger.GameStarted();
    InterstitialsLoaded(true);
    for (int game = 0; game < 5; ++game)
    {
        PlayGames(1);
        EXPECT_TRUE(trigger.ShouldTrigger()) << game;
    }
    EXPECT_EQ(Access::TimesTriggered(trigger), 5);
}

TEST_F(SecondFSTriggerTest, WithoutTheConditionalTriggerEveryCheckIsSkipped)
{
    SecondFSTrigger trigger;
    trigger.UseConditionalTrigger = false;
    // Either setting would refuse if it were looked at: too few launches for 10, and a cap of 1
    // for the second call. The count remaining 0 shows that the cap is bypassed too.
    trigger.SessionCheck = 10;
    trigger.SessionCap = 1;
    InterstitialsLoaded(true);
    EXPECT_TRUE(trigger.ShouldTrigger());
    EXPECT_TRUE(trigger.ShouldTrigger());
    EXPECT_EQ(Access::TimesTriggered(trigger), 0);
}

TEST_F(SecondFSTriggerTest, ASessionCapOfTwoLetsTwoThroughForTheRestOfTheLaunch)
{
    SecondFSTrigger trigger;
    trigger.SessionCap = 2;
    InterstitialsLoaded(true);
    EXPECT_TRUE(trigger.ShouldTrigger());
    EXPECT_TRUE(trigger.ShouldTrigger());
    EXPECT_FALSE(trigger.ShouldTrigger());
    EXPECT_FALSE(trigger.ShouldTrigger());
}

TEST_F(SecondFSTriggerTest, WithNoInterstitialLoadedItAgreesWithoutUsingTheCap)
{
    SecondFSTrigger trigger;
    trigger.SessionCap = 1;
    InterstitialsLoaded(false);
    // Agreement without a loaded interstitial is free. The cap of 1 is still unused when one
    // loads, so the next call passes and the one after is refused.
    EXPECT_TRUE(trigger.ShouldTrigger());
    EXPECT_TRUE(trigger.ShouldTrigger());
    EXPECT_EQ(Access::TimesTriggered(trigger), 0);
    InterstitialsLoaded(true);
    EXPECT_TRUE(trigger.ShouldTrigger());
    EXPECT_FALSE(trigger.ShouldTrigger());
}

TEST_F(SecondFSTriggerTest, FeatureTriggeredUsesUpTheCapToo)
{
    SecondFSTrigger trigger;
    trigger.SessionCap = 1;
    // Counts as a use without any call to ShouldTrigger, and even before this test marks an
    // interstitial as loaded.
    trigger.FeatureTriggered();
    InterstitialsLoaded(true);
    EXPECT_FALSE(trigger.ShouldTrigger());
}

TEST_F(SecondFSTriggerTest, TriggerPointsAgreeOnlyAtTheirLocalGameCounts)
{
    PlayGames(4); // games before this configuration load do not count locally
    SecondFSTrigger trigger;
    trigger.GameStarted();
    EXPECT_EQ(Access::StartGameCount(trigger), 4);
    // Points are local counts. With a base of 4, points 2 and 5 match stored totals 6 and 9, so
    // comparing with the total would give a different list.
    Access::SetTriggerPoints(trigger, {2, 5});
    std::vector<int> agreed;
    for (int local = 1; local <= 7; ++local)
    {
        PlayGames(1);
        if (trigger.ShouldTrigger())
            agreed.push_back(local);
    }
    EXPECT_EQ(agreed, (std::vector<int>{2, 5}));
}

// One set of counts and limits. The total is the sum of both game fields, while the local count is
// gamesSinceLoad alone; a limit of -1 or 0 switches its check off.
struct CheckCase
{
    const char* name;
    int launches;
    int gamesBeforeLoad;
    int gamesSinceLoad;
    int sessionCheck;
    int globalGameCheck;
    int localGameCheck;
    bool expected;
};

class SecondFSTriggerCheckTest : public SecondFSTriggerTest, public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P(SecondFSTriggerCheckTest, EachCheckHoldsBackOnlyWhenPositiveAndFailing)
{
    const CheckCase& c = GetParam();
    Launch(c.launches);
    PlayGames(c.gamesBeforeLoad);
    SecondFSTrigger trigger;
    trigger.SessionCheck = c.sessionCheck;
    trigger.GlobalGameCheck = c.globalGameCheck;
    trigger.LocalGameCheck = c.localGameCheck;
    trigger.GameStarted();
    PlayGames(c.gamesSinceLoad);
    EXPECT_EQ(trigger.ShouldTrigger(), c.expected) << c.name;
}

// The session check needs at least that many launches; the others need a multiple. For the global
// limit 3, totals 3+1=4 and 4+2=6 refuse and agree. For the local limit 2, counts 1 and 2 do the
// same, and the second agrees although its total, 5, is odd.
INSTANTIATE_TEST_SUITE_P(
    Checks, SecondFSTriggerCheckTest,
    ::testing::Values(CheckCase{"too few launches", 2, 0, 1, 3, -1, -1, false},
                      CheckCase{"enough launches", 3, 0, 1, 3, -1, -1, true},
                      CheckCase{"session check 0 is off", 1, 0, 1, 0, -1, -1, true},
                      CheckCase{"global count not a multiple", 1, 3, 1, -1, 3, -1, false},
                      CheckCase{"global count a multiple", 1, 4, 2, -1, 3, -1, true},
                      CheckCase{"local count not a multiple", 1, 4, 1, -1, -1, 2, false},
                      CheckCase{"local count a multiple", 1, 3, 2, -1, -1, 2, true},
                      CheckCase{"local count 0 is a multiple", 1, 5, 0, -1, -1, 2, true}));

TEST_F(SecondFSTriggerTest, WithoutGameStartedTheLocalCountRunsFromMinusOne)
{
    // StartGameCount stays -1, so the local count is the game count plus one.
    SecondFSTrigger trigger;
    // One game gives 1-(-1)=2, a multiple of 2, so the gate agrees. The second gives 3 and is
    // refused.
    trigger.LocalGameCheck = 2;
    PlayGames(1);
    EXPECT_TRUE(trigger.ShouldTrigger());
    PlayGames(1);
    EXPECT_FALSE(trigger.ShouldTrigger());
}

} // namespace
} // namespace sdk
