/*
 * Checks that launch, game and ad counts, the first launch date and the session survive between
 * processes through a JSON file in the data folder. The tests change the state through the Count
 * calls or by writing the file by hand, drop the in-memory copy with Restart, and then read the
 * getters, so the values must come from disk. Loading is lazy: the first access after a restart
 * reads the file, which is why a test can place a file and start a log capture before anything is
 * read. The wall clock comes from ServicesFixture, so dates are exact numbers.
 */
#include "engine/services/AnalyticsStorage.h"

#include "tests/engine/services/ServicesFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

namespace engine
{
namespace
{

class AnalyticsStorageTest : public testing::ServicesFixture
{
protected:
    // A new process on the same data folder: memory is gone, the file stays.
    static void Restart() { AnalyticsStorage::ResetForTests(); }
    // Changes the file on disk and nothing in memory. Values that were already loaded stay in use
    // until Restart, so a test that has touched the storage needs both calls before it reads.
    void PlaceStorage(const std::string& content) const
    {
        PlaceFile(DataFolder() / "analytics-storage.json", content);
    }
    // A getter also loads the file when nothing is in memory yet, so the first line here can be
    // what triggers a load and its errors.
    static void ExpectCounters(int launches, int games, int interstitials, int rewardedVideos)
    {
        EXPECT_EQ(AnalyticsStorage::AppLaunchCount(), launches);
        EXPECT_EQ(AnalyticsStorage::GameCount(), games);
        EXPECT_EQ(AnalyticsStorage::InterstitialShownCount(), interstitials);
        EXPECT_EQ(AnalyticsStorage::RewardedVideoShownCount(), rewardedVideos);
    }
};

TEST_F(AnalyticsStorageTest, StartsEmpty)
{
    ExpectCounters(0, 0, 0, 0);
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
    // The clock moves one hour on, so a second launch that rewrote the date would give
    // 1767272400000 and fail the check below.
    WallClock::Advance(3600);
    AnalyticsStorage::CountLaunch();
    AnalyticsStorage::CountRewardedVideoShown();

    Restart();
    ExpectCounters(2, 2, 1, 1);
    EXPECT_EQ(AnalyticsStorage::FirstLaunchDateMs(), 1767268800000);
    EXPECT_EQ(AnalyticsStorage::Session().count, 2);
    // CountLaunch also starts a session: its count goes from 1 to 2 and it gets a new id.
    EXPECT_NE(AnalyticsStorage::Session().id, firstSession.id);
}

TEST_F(AnalyticsStorageTest, TheFileKeepsEachCounterUnderItsOwnKey)
{
    AnalyticsStorage::CountLaunch();
    AnalyticsStorage::CountGame();
    AnalyticsStorage::CountGame();
    AnalyticsStorage::CountInterstitialShown();
    AnalyticsStorage::CountRewardedVideoShown();
    AnalyticsStorage::CountRewardedVideoShown();
    AnalyticsStorage::CountRewardedVideoShown();
    const nlohmann::ordered_json stored =
        nlohmann::ordered_json::parse(FileContent(DataFolder() / "analytics-storage.json"));
    // Each counter has a different value where possible (games 2, rewarded videos 3), so that two
    // swapped keys show up. Objects of type ordered_json compare in order, so the order of the
    // keys in the file is checked as well.
    const nlohmann::ordered_json expected = {
        {"launchCount", 1},
        {"gameCount", 2},
        {"interstitialCount", 1},
        {"rewardedVideoCount", 3},
        {"firstLaunchDate", 1767268800000},
        {"session", {{"id", AnalyticsStorage::Session().id}, {"count", 1}}}};
    EXPECT_EQ(stored, expected);

    // Read back by the same keys in a new process.
    PlaceStorage(R"({"launchCount": 4, "gameCount": 5, "interstitialCount": 6, "rewardedVideoCount": 7,
                     "firstLaunchDate": 1767268800000, "session": {"id": "s", "count": 8}})");
    Restart();
    ExpectCounters(4, 5, 6, 7);
    EXPECT_EQ(AnalyticsStorage::FirstLaunchDateMs(), 1767268800000);
    EXPECT_EQ(AnalyticsStorage::Session().id, "s");
    EXPECT_EQ(AnalyticsStorage::Session().count, 8);
}

TEST_F(AnalyticsStorageTest, ACorruptFileGivesTheDefaultsWithOneError)
{
    PlaceStorage("{ not json");
    // The capture starts before the first getter, because that getter does the loading and logs
    // the error.
    LogCapture capture;
    EXPECT_EQ(AnalyticsStorage::AppLaunchCount(), 0);
    EXPECT_EQ(capture.Count(LogLevel::Error, "analytics-storage.json"), 1);
    // Counting goes on from the default, so one launch after the failed load gives 1.
    AnalyticsStorage::CountLaunch();
    EXPECT_EQ(AnalyticsStorage::AppLaunchCount(), 1);
}

TEST_F(AnalyticsStorageTest, AnEntryOfTheWrongTypeIsNamedAndTheRestIsKept)
{
    PlaceStorage(R"({"launchCount": "three", "gameCount": 7, "session": {"id": "x", "count": 2}})");
    LogCapture capture;
    // Only the entry with the text value falls back to 0. The game count and the session of the
    // same file are still taken.
    EXPECT_EQ(AnalyticsStorage::AppLaunchCount(), 0);
    EXPECT_EQ(AnalyticsStorage::GameCount(), 7);
    EXPECT_EQ(AnalyticsStorage::Session().id, "x");
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "\"launchCount\""), 1);
}

TEST_F(AnalyticsStorageTest, AnotherDataFolderIsReadAfresh)
{
    AnalyticsStorage::CountLaunch();
    // The new folder holds no file, so the count is 0 although 1 was in memory a moment before.
    // Going back reads 1 again, which shows that the launch was saved before the switch.
    Paths::SetDataFolder(Root() / "other");
    EXPECT_EQ(AnalyticsStorage::AppLaunchCount(), 0);
    Paths::SetDataFolder(DataFolder());
    EXPECT_EQ(AnalyticsStorage::AppLaunchCount(), 1);
}

TEST_F(AnalyticsStorageTest, ACorruptFileIsKeptAsideBeforeTheCountsStartAgain)
{
    // The closing brace is missing, as after an interrupted write. The whole text is refused, so
    // the next launch gives 1 and not 42.
    const std::string torn = "{\"launchCount\": 41, \"gameCount\": 7";
    PlaceStorage(torn);
    LogCapture capture;

    AnalyticsStorage::CountLaunch();

    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    // The copy must hold the old text byte for byte, since the count that follows writes a new
    // file under the normal name.
    EXPECT_EQ(FileContent(DataFolder() / "analytics-storage.json.corrupt"), torn);
    Restart();
    ExpectCounters(1, 0, 0, 0);
}

TEST_F(AnalyticsStorageTest, CountersAtTheLargestIntStayThere)
{
    // These values are INT_MAX, where adding one would overflow a signed int. Each counter stays
    // put instead, the session's included.
    PlaceStorage(R"({"launchCount": 2147483647, "gameCount": 2147483647, "interstitialCount": 2147483647,
                     "rewardedVideoCount": 2147483647, "session": {"id": "x", "count": 2147483647}})");

    AnalyticsStorage::CountLaunch();
    AnalyticsStorage::CountGame();
    AnalyticsStorage::CountInterstitialShown();
    AnalyticsStorage::CountRewardedVideoShown();

    Restart();
    ExpectCounters(INT_MAX, INT_MAX, INT_MAX, INT_MAX);
    EXPECT_EQ(AnalyticsStorage::Session().count, INT_MAX);
}

TEST_F(AnalyticsStorageTest, OutOfRangeIntegersAreRefusedWithOneErrorAndTheDefault)
{
    struct Case
    {
        const char* content;
        const char* key;
    };
    // Values just outside their type: the largest signed 64-bit number, INT_MAX + 1 and INT_MIN -
    // 1 for an int counter, and the largest unsigned 64-bit number for a date kept in signed
    // milliseconds.
    const Case cases[] = {
        {R"({"launchCount": 9223372036854775807, "gameCount": 3})", "launchCount"},
        {R"({"launchCount": 2147483648, "gameCount": 3})", "launchCount"},
        {R"({"launchCount": -2147483649, "gameCount": 3})", "launchCount"},
        {R"({"firstLaunchDate": 18446744073709551615, "gameCount": 3})", "firstLaunchDate"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.content);
        // Forgets the previous case, so that the getters below load the file placed next.
        Restart();
        PlaceStorage(c.content);
        LogCapture capture;

        ExpectCounters(0, 3, 0, 0);
        EXPECT_FALSE(AnalyticsStorage::FirstLaunchDateMs());

        EXPECT_EQ(capture.Count(LogLevel::Error), 1);
        EXPECT_EQ(capture.Count(LogLevel::Error, c.key), 1);
        // The file is valid JSON, yet one refused value is enough for a copy to be kept, and
        // reading alone makes it.
        EXPECT_EQ(FileContent(DataFolder() / "analytics-storage.json.corrupt"), c.content);
        // Removed so that the next case cannot pass on the copy left by this one.
        std::filesystem::remove(DataFolder() / "analytics-storage.json.corrupt");
    }
}

} // namespace
} // namespace engine
