#include "engine/services/AnalyticsStorage.h"

#include "tests/engine/services/ServicesTestSupport.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{

class AnalyticsStorageTest : public test::ServicesFixture
{
protected:
    // A new process on the same data folder: memory is gone, the file stays.
    static void Restart() { AnalyticsStorage::ResetForTests(); }
    void PlaceStorage(const std::string& content) const
    {
        PlaceFile(DataFolder() / AnalyticsStorage::kFileName, content);
    }
};

TEST_F(AnalyticsStorageTest, StartsEmpty)
{
    EXPECT_EQ(AnalyticsStorage::AppLaunchCount(), 0);
    EXPECT_EQ(AnalyticsStorage::GameCount(), 0);
    EXPECT_EQ(AnalyticsStorage::InterstitialShownCount(), 0);
    EXPECT_EQ(AnalyticsStorage::RewardedVideoShownCount(), 0);
    EXPECT_FALSE(AnalyticsStorage::FirstLaunchDateMs());
    EXPECT_EQ(AnalyticsStorage::Session().count, 0);
}

TEST_F(AnalyticsStorageTest, CountersSurviveRestartsAndTheFirstLaunchDateStays)
{
    AnalyticsStorage::CountLaunch();
    AnalyticsStorage::CountGame();
    AnalyticsStorage::CountGame();
    AnalyticsStorage::CountInterstitialShown();
    const AnalyticsSession firstSession = AnalyticsStorage::Session();
    // 2026-01-01T12:00:00Z, the fixture's wall clock.
    EXPECT_EQ(AnalyticsStorage::FirstLaunchDateMs(), 1767268800000);

    Restart();
    WallClock::Advance(3600);
    AnalyticsStorage::CountLaunch();
    AnalyticsStorage::CountRewardedVideoShown();

    Restart();
    EXPECT_EQ(AnalyticsStorage::AppLaunchCount(), 2);
    EXPECT_EQ(AnalyticsStorage::GameCount(), 2);
    EXPECT_EQ(AnalyticsStorage::InterstitialShownCount(), 1);
    EXPECT_EQ(AnalyticsStorage::RewardedVideoShownCount(), 1);
    EXPECT_EQ(AnalyticsStorage::FirstLaunchDateMs(), 1767268800000);
    EXPECT_EQ(AnalyticsStorage::Session().count, 2);
    EXPECT_NE(AnalyticsStorage::Session().id, firstSession.id);
}

TEST_F(AnalyticsStorageTest, ACorruptFileGivesTheDefaultsWithOneError)
{
    PlaceStorage("{ not json");
    LogCapture capture;
    EXPECT_EQ(AnalyticsStorage::AppLaunchCount(), 0);
    EXPECT_EQ(capture.Count(LogLevel::Error, AnalyticsStorage::kFileName), 1);
    AnalyticsStorage::CountLaunch();
    EXPECT_EQ(AnalyticsStorage::AppLaunchCount(), 1);
}

TEST_F(AnalyticsStorageTest, AnEntryOfTheWrongTypeIsNamedAndTheRestIsKept)
{
    PlaceStorage(R"({"launchCount": "three", "gameCount": 7, "session": {"id": "x", "count": 2}})");
    LogCapture capture;
    EXPECT_EQ(AnalyticsStorage::AppLaunchCount(), 0);
    EXPECT_EQ(AnalyticsStorage::GameCount(), 7);
    EXPECT_EQ(AnalyticsStorage::Session().id, "x");
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "\"launchCount\""), 1);
}

TEST_F(AnalyticsStorageTest, AnotherDataFolderIsReadAfresh)
{
    AnalyticsStorage::CountLaunch();
    Paths::SetDataFolder(Root() / "other");
    EXPECT_EQ(AnalyticsStorage::AppLaunchCount(), 0);
    Paths::SetDataFolder(DataFolder());
    EXPECT_EQ(AnalyticsStorage::AppLaunchCount(), 1);
}

} // namespace
} // namespace engine
