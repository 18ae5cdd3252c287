#include "sdk/config/WheelOfFortuneConfig.h"

#include "engine/services/AnalyticsStorage.h"
#include "tests/sdk/SdkFixture.h"

#include <gtest/gtest.h>

namespace sdk
{
namespace
{

struct CanShowCase
{
    int launches;
    int games;
    int minimumSessions;
    int minimumGames;
    int gameRate;
    bool expected;
};

class CanShowTest : public testing::SdkFixture, public ::testing::WithParamInterface<CanShowCase>
{
};

TEST_P(CanShowTest, FollowsTheLaunchAndGameCounts)
{
    const CanShowCase& c = GetParam();
    for (int i = 0; i < c.launches; ++i)
        engine::AnalyticsStorage::CountLaunch();
    for (int i = 0; i < c.games; ++i)
        engine::AnalyticsStorage::CountGame();
    WheelOfFortuneConfig config;
    config.MinimumSessionCount = c.minimumSessions;
    config.MinimumGameCount = c.minimumGames;
    config.GameRate = c.gameRate;
    EXPECT_EQ(config.CanShow(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, CanShowTest,
    ::testing::Values(
        // The defaults: not before the first counted game, then on every game.
        CanShowCase{1, 0, 1, 1, 1, false}, CanShowCase{1, 1, 1, 1, 1, true}, CanShowCase{1, 7, 1, 1, 1, true},
        // Too few launches.
        CanShowCase{1, 5, 2, 1, 1, false}, CanShowCase{2, 5, 2, 1, 1, true},
        // Too few games.
        CanShowCase{1, 2, 1, 3, 1, false},
        // Every third game.
        CanShowCase{1, 3, 1, 1, 3, true}, CanShowCase{1, 4, 1, 1, 3, false},
        CanShowCase{1, 5, 1, 1, 3, false}, CanShowCase{1, 6, 1, 1, 3, true}, CanShowCase{1, 9, 1, 1, 3, true},
        // A rate of 0 leaves the game count as the remainder: never once a game is counted.
        CanShowCase{1, 1, 1, 1, 0, false}, CanShowCase{1, 0, 1, 0, 0, true},
        // A rate of -1 always divides.
        CanShowCase{1, 5, 1, 1, -1, true}));

TEST(WheelOfFortuneConfigTest, ShowInGameIsTheOppositeOfShowOnGameComplete)
{
    WheelOfFortuneConfig config;
    EXPECT_TRUE(config.ShowInGame());
    config.ShowOnGameComplete = true;
    EXPECT_FALSE(config.ShowInGame());
}

} // namespace
} // namespace sdk
