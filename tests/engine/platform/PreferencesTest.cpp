/*
 * Checks the preference store from both sides: the values its getters return and the exact bytes
 * it leaves in preferences.json. Most tests set values, save, drop the memory with Restart and
 * read again, so that the answers must come from the disk. Others put a file in place first and
 * watch the lazy load on the first access. Two parameterized suites cover files that can't be
 * parsed at all and files with a single bad entry, where the original has to survive as a backup
 * once a changed store is saved. LogCapture counts the messages given while it is in scope.
 */
#include "engine/platform/Preferences.h"

#include "engine/core/Log.h"
#include "tests/engine/platform/PlatformFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace engine
{
namespace
{
using testing::TempFoldersTest;

class PreferencesTest : public TempFoldersTest
{
protected:
    // Built from the fixture's own data folder, so it stays the same when a test points Paths
    // somewhere else.
    std::filesystem::path FilePath() const { return DataFolder() / "preferences.json"; }
    // The suffix follows the full file name: the default gives preferences.json.corrupt, and
    // ".corrupt.1" gives preferences.json.corrupt.1.
    std::filesystem::path BackupPath(std::string_view suffix = ".corrupt") const
    {
        return DataFolder() / ("preferences.json" + std::string(suffix));
    }
    // What a restart of the game does to the store: memory is gone, the disk is kept.
    static void Restart() { Preferences::ResetForTests(); }
};

// Floats are compared through their bits because == fails on NaN against itself and treats 0 and
// -0 as equal.
std::uint32_t Bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

TEST_F(PreferencesTest, ValuesSurviveARestartWithTheirTypes)
{
    Preferences::SetInt("Level", 3);
    Preferences::SetInt("Lowest", std::numeric_limits<int>::min());
    Preferences::SetInt("Highest", std::numeric_limits<int>::max());
    Preferences::SetFloat("Volume", 0.8f);
    // A float without a fraction could be mistaken for an int after a reload; the type must come
    // back with the value.
    Preferences::SetFloat("Whole", 2.0f);
    Preferences::SetString("Name", "Ada \"the\" player\n");
    ASSERT_TRUE(Preferences::Save());

    // Without this the getters would answer from memory and say nothing about the file.
    Restart();

    EXPECT_EQ(Preferences::GetInt("Level"), 3);
    EXPECT_EQ(Preferences::GetInt("Lowest"), std::numeric_limits<int>::min());
    EXPECT_EQ(Preferences::GetInt("Highest"), std::numeric_limits<int>::max());
    EXPECT_EQ(Preferences::GetFloat("Volume"), 0.8f);
    EXPECT_EQ(Preferences::GetFloat("Whole"), 2.0f);
    EXPECT_EQ(Preferences::GetString("Name"), "Ada \"the\" player\n");
    // Another type under the key reads as the default.
    EXPECT_EQ(Preferences::GetInt("Whole", -1), -1);
    EXPECT_EQ(Preferences::GetInt("Name", -1), -1);
    // There is no conversion between types: the int 3 under "Level" is not read as 3.0 or as "3".
    EXPECT_EQ(Preferences::GetFloat("Level", -1.0f), -1.0f);
    EXPECT_EQ(Preferences::GetString("Level", "none"), "none");
    EXPECT_EQ(Preferences::GetInt("Missing", 42), 42);
    EXPECT_EQ(Preferences::GetString("Missing"), "");
}

TEST_F(PreferencesTest, SettingAnotherTypeReplacesTheValue)
{
    // A key holds one value across all types, so the string has to push out the int, in the saved
    // file as well.
    Preferences::SetInt("Slot", 1);
    Preferences::SetString("Slot", "one");
    ASSERT_TRUE(Preferences::Save());
    Restart();

    EXPECT_EQ(Preferences::GetString("Slot"), "one");
    EXPECT_EQ(Preferences::GetInt("Slot", -1), -1);
}

TEST_F(PreferencesTest, FloatsRoundTripBitForBit)
{
    std::vector<float> values = {
        0.1f,
        1.0f / 3.0f,
        0.0f,
        -0.0f,
        16777215.0f,
        123456.789f,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::epsilon(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(),
    };
    // A fixed seed makes a failure repeatable. Random bit patterns spread over the whole exponent
    // range, unlike evenly spaced numbers.
    std::mt19937 random(20240611);
    for (int i = 0; i < 4000; ++i)
    {
        float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // Infinities are already in the list above, and NaN is saved as a plain word, so the extra
        // bits of a random NaN could not come back.
        if (std::isfinite(value))
            values.push_back(value);
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        Preferences::SetFloat("f" + std::to_string(i), values[i]);
    ASSERT_TRUE(Preferences::Save());

    Restart();
    // Opened before the first getter, since that call is what loads the file and would log the
    // errors.
    LogCapture capture;

    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(Bits(Preferences::GetFloat("f" + std::to_string(i), 7.0f)), Bits(values[i])) << values[i];
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(PreferencesTest, FileFollowsTheDocumentedLayout)
{
    // Set out of order on purpose: the file groups values by type and sorts the keys inside each
    // section. 0.8f must appear as 0.8, not as a longer expansion, and NaN as a string because
    // JSON has no such number.
    Preferences::SetString("PlayerName", "Ada");
    Preferences::SetFloat("Odd", std::numeric_limits<float>::quiet_NaN());
    Preferences::SetInt("Level", 3);
    Preferences::SetFloat("MusicVolume", 0.8f);
    Preferences::SetInt("Credits", 120);

    ASSERT_TRUE(Preferences::Save());

    EXPECT_EQ(FileContent(FilePath()), R"({
    "ints": {
        "Credits": 120,
        "Level": 3
    },
    "floats": {
        "MusicVolume": 0.8,
        "Odd": "NaN"
    },
    "strings": {
        "PlayerName": "Ada"
    }
}
)");
}

TEST_F(PreferencesTest, ReadsAHandWrittenFile)
{
    // Reading is looser than writing: the sections come in another order, and the whole number 1
    // is accepted as a float.
    PlaceFile(FilePath(), R"({
        "strings": {"PlayerName": "Ada"},
        "floats": {"Volume": 1, "Far": "-Infinity"},
        "ints": {"Level": -3}
    })");
    LogCapture capture;

    EXPECT_EQ(Preferences::GetInt("Level"), -3);
    EXPECT_EQ(Preferences::GetFloat("Volume"), 1.0f);
    EXPECT_EQ(Preferences::GetFloat("Far"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Preferences::GetString("PlayerName"), "Ada");
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(PreferencesTest, HasKeyDeleteKeyAndDeleteAll)
{
    EXPECT_FALSE(Preferences::HasKey("Level"));
    Preferences::SetInt("Level", 2);
    Preferences::SetFloat("Volume", 0.5f);
    // An empty string is a stored value like any other, so HasKey must report it before and after
    // the restart.
    Preferences::SetString("Name", "");
    EXPECT_TRUE(Preferences::HasKey("Level"));
    EXPECT_TRUE(Preferences::HasKey("Name"));

    Preferences::DeleteKey("Level");
    // Deleting a key that isn't there has no effect on the others.
    Preferences::DeleteKey("Missing");
    ASSERT_TRUE(Preferences::Save());
    Restart();

    EXPECT_FALSE(Preferences::HasKey("Level"));
    EXPECT_EQ(Preferences::GetInt("Level", 9), 9);
    EXPECT_TRUE(Preferences::HasKey("Volume"));
    EXPECT_TRUE(Preferences::HasKey("Name"));

    // The emptied store still counts as changed, so Save rewrites the file. Sections without
    // entries are left out, which leaves just "{}" and a newline.
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("Volume"));
    ASSERT_TRUE(Preferences::Save());
    Restart();
    EXPECT_FALSE(Preferences::HasKey("Volume"));
    EXPECT_FALSE(Preferences::HasKey("Name"));
    EXPECT_EQ(FileContent(FilePath()), "{}\n");
}

TEST_F(PreferencesTest, SaveWritesOnlyWhenSomethingChanged)
{
    EXPECT_FALSE(Preferences::IsDirty());
    // Having nothing to write counts as success, and no file appears.
    EXPECT_TRUE(Preferences::Save());
    EXPECT_FALSE(std::filesystem::exists(FilePath()));

    Preferences::SetInt("Level", 1);
    EXPECT_TRUE(Preferences::IsDirty());
    ASSERT_TRUE(Preferences::Save());
    EXPECT_FALSE(Preferences::IsDirty());

    // Replaced behind the store's back: a clean store must not write over it.
    PlaceFile(FilePath(), R"({"ints": {"Level": 5}})");
    // Memory still holds 1, so neither call changes anything, even though the file now says 5. A
    // write here would replace that 5.
    Preferences::SetInt("Level", 1);
    Preferences::DeleteKey("Missing");
    EXPECT_FALSE(Preferences::IsDirty());
    EXPECT_TRUE(Preferences::Save());
    EXPECT_EQ(FileContent(FilePath()), R"({"ints": {"Level": 5}})");

    // Same value, other bits: -0 is a change.
    Preferences::SetFloat("Zero", 0.0f);
    ASSERT_TRUE(Preferences::Save());
    // An ordinary float comparison would see no change here and the sign would never reach the
    // disk.
    Preferences::SetFloat("Zero", -0.0f);
    EXPECT_TRUE(Preferences::IsDirty());
}

TEST_F(PreferencesTest, UnsavedChangesAreForgottenByAReset)
{
    Preferences::SetInt("Saved", 1);
    ASSERT_TRUE(Preferences::Save());
    Preferences::SetInt("Unsaved", 2);

    Restart();

    EXPECT_TRUE(Preferences::HasKey("Saved"));
    EXPECT_FALSE(Preferences::HasKey("Unsaved"));
    EXPECT_FALSE(Preferences::IsDirty());
}

TEST_F(PreferencesTest, LoadsOnFirstUseAgainOnLoadAndAfterTheDataFolderChanges)
{
    PlaceFile(FilePath(), R"({"ints": {"Level": 5}})");
    EXPECT_EQ(Preferences::GetInt("Level"), 5);

    // Once loaded, the store doesn't look at the disk again by itself, so the getter still gives 5
    // until Load is called.
    PlaceFile(FilePath(), R"({"ints": {"Level": 6}})");
    EXPECT_EQ(Preferences::GetInt("Level"), 5);
    Preferences::SetInt("Unsaved", 1);
    // Load replaces the memory with the file's content, and the pending "Unsaved" goes with it.
    EXPECT_TRUE(Preferences::Load());
    EXPECT_EQ(Preferences::GetInt("Level"), 6);
    EXPECT_FALSE(Preferences::HasKey("Unsaved"));

    const std::filesystem::path otherFolder = Root() / "other-player";
    PlaceFile(otherFolder / "preferences.json", R"({"ints": {"Level": 9}})");
    Preferences::SetInt("Unsaved", 1);
    // Opened before the folder changes, so the warning is counted whether it comes from the switch
    // itself or from the next access.
    LogCapture capture;
    Paths::SetDataFolder(otherFolder);
    EXPECT_EQ(Preferences::GetInt("Level"), 9);
    EXPECT_FALSE(Preferences::HasKey("Unsaved"));
    EXPECT_EQ(capture.Count(LogLevel::Warning, "unsaved"), 1);
}

TEST_F(PreferencesTest, FailedSaveKeepsTheChangesForTheNextSave)
{
    // A file where the data folder should be: nothing can be written under it.
    PlaceFile(DataFolder(), "in the way");
    Preferences::SetInt("Level", 4);
    LogCapture capture;

    EXPECT_FALSE(Preferences::Save());
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    // The store must stay dirty after a failure, because Save skips a clean one and the retry
    // below would write nothing.
    EXPECT_TRUE(Preferences::IsDirty());

    std::filesystem::remove(DataFolder());
    ASSERT_TRUE(Preferences::Save());
    Restart();
    EXPECT_EQ(Preferences::GetInt("Level"), 4);
}

// One broken file: the name becomes part of the test's name, the content is written byte for byte.
struct CorruptFile
{
    std::string name;
    // A std::string with a given length can hold zero bytes, which the binary case needs.
    std::string content;
};

class PreferencesCorruptFileTest : public PreferencesTest, public ::testing::WithParamInterface<CorruptFile>
{
};

TEST_P(PreferencesCorruptFileTest, GivesDefaultsOneErrorAndIsKeptAsideAtTheFirstSave)
{
    const std::string& content = GetParam().content;
    PlaceFile(FilePath(), content);
    LogCapture capture;

    // This first access loads the file and gives the one error; the calls after it must not parse
    // or report again.
    EXPECT_EQ(Preferences::GetInt("Level", 4), 4);
    EXPECT_FALSE(Preferences::HasKey("Level"));
    Preferences::SetInt("Level", 7);
    EXPECT_EQ(Preferences::GetInt("Level"), 7);
    // Setting a value touches only memory, so the broken file is still in place until Save.
    EXPECT_EQ(FileContent(FilePath()), content);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, FilePath().string()), 1);

    ASSERT_TRUE(Preferences::Save());
    // The old bytes have to be put aside before the new file takes the name, or the player's data
    // would be lost.
    EXPECT_EQ(FileContent(BackupPath()), content);
    Restart();
    EXPECT_EQ(Preferences::GetInt("Level"), 7);
    // The count is still 1 because the restart reads the valid file that Save wrote.
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

TEST_P(PreferencesCorruptFileTest, IsLeftAloneWhenNothingChanges)
{
    const std::string& content = GetParam().content;
    PlaceFile(FilePath(), content);
    LogCapture capture;

    EXPECT_FALSE(Preferences::Load());
    EXPECT_EQ(Preferences::GetFloat("Volume", 0.5f), 0.5f);
    // A failed load leaves the store clean, so Save succeeds without writing and no backup is
    // made.
    EXPECT_TRUE(Preferences::Save());

    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_EQ(FileContent(FilePath()), content);
    EXPECT_FALSE(std::filesystem::exists(BackupPath()));
}

INSTANTIATE_TEST_SUITE_P(Contents, PreferencesCorruptFileTest,
                         ::testing::Values(CorruptFile{"CutShort", R"({"ints": {"Level": 3)"},
                                           CorruptFile{"Empty", ""},
                                           CorruptFile{"Binary", std::string("\x00\xff\x10\x01", 4)},
                                           CorruptFile{"NotAnObject", "[1, 2, 3]"},
                                           CorruptFile{"PlainString", "\"Level\""}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PreferencesTest, UnreadableFileIsMovedAsideWhole)
{
    // Creates preferences.json as a folder with a file in it, so opening it as a file can't give
    // any content. The inner file shows that the entry was moved as it was.
    PlaceFile(FilePath() / "inner.txt", "player data");
    LogCapture capture;

    EXPECT_EQ(Preferences::GetInt("Level", 2), 2);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);

    Preferences::SetInt("Level", 3);
    ASSERT_TRUE(Preferences::Save());
    EXPECT_EQ(FileContent(BackupPath() / "inner.txt"), "player data");
    Restart();
    EXPECT_EQ(Preferences::GetInt("Level"), 3);
}

TEST_F(PreferencesTest, AnEarlierBackupIsNeverOverwritten)
{
    // With .corrupt and .corrupt.1 taken, the third file must go to the next free name,
    // .corrupt.2.
    PlaceFile(BackupPath(), "first broken file");
    PlaceFile(BackupPath(".corrupt.1"), "second broken file");
    PlaceFile(FilePath(), "third broken file");

    Preferences::SetInt("Level", 1);
    ASSERT_TRUE(Preferences::Save());

    EXPECT_EQ(FileContent(BackupPath()), "first broken file");
    EXPECT_EQ(FileContent(BackupPath(".corrupt.1")), "second broken file");
    EXPECT_EQ(FileContent(BackupPath(".corrupt.2")), "third broken file");
}

// A file with a good "Level" of 3 and one fault, plus the text that its error must contain.
struct BadEntry
{
    std::string name;
    std::string content;
    // Found in the one error that the entry gives.
    std::string named;
};

class PreferencesBadEntryTest : public PreferencesTest, public ::testing::WithParamInterface<BadEntry>
{
};

TEST_P(PreferencesBadEntryTest, IsSkippedWithOneErrorAndTheFileKeptAside)
{
    const std::string& content = GetParam().content;
    PlaceFile(FilePath(), content);
    LogCapture capture;

    // Load reports false even though the good entries were kept, so false doesn't mean an empty
    // store.
    EXPECT_FALSE(Preferences::Load());
    // In the case with the key in two sections, the int 3 wins over the float 2.5.
    EXPECT_EQ(Preferences::GetInt("Level"), 3);
    EXPECT_FALSE(Preferences::HasKey("Bad"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, GetParam().named), 1);

    // A change is needed to make Save write. The rewritten file no longer has the bad entry, which
    // is why the original is kept beside it.
    Preferences::SetInt("Other", 1);
    ASSERT_TRUE(Preferences::Save());
    EXPECT_EQ(FileContent(BackupPath()), content);
    Restart();
    EXPECT_EQ(Preferences::GetInt("Level"), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PreferencesBadEntryTest,
    ::testing::Values(
        BadEntry{"IntTooLarge", R"({"ints": {"Level": 3, "Bad": 2147483648}})", "\"Bad\""},
        BadEntry{"IntTooSmall", R"({"ints": {"Level": 3, "Bad": -2147483649}})", "\"Bad\""},
        BadEntry{"IntWithFraction", R"({"ints": {"Level": 3, "Bad": 1.5}})", "\"Bad\""},
        BadEntry{"FloatAsWord", R"({"ints": {"Level": 3}, "floats": {"Bad": "loud"}})", "\"Bad\""},
        BadEntry{"FloatOutOfRange", R"({"ints": {"Level": 3}, "floats": {"Bad": 1e300}})", "\"Bad\""},
        BadEntry{"FloatJustOutOfRange", R"({"ints": {"Level": 3}, "floats": {"Bad": 3.40282357e38}})",
                 "\"Bad\""},
        BadEntry{"StringAsNumber", R"({"ints": {"Level": 3}, "strings": {"Bad": 7}})", "\"Bad\""},
        BadEntry{"KeyInTwoSections", R"({"ints": {"Level": 3}, "floats": {"Level": 2.5}})", "two sections"},
        BadEntry{"SectionNotAnObject", R"({"ints": {"Level": 3}, "strings": ["Bad"]})", "\"strings\""},
        BadEntry{"UnknownSection", R"({"ints": {"Level": 3}, "bools": {"Bad": true}})", "\"bools\""}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace engine
