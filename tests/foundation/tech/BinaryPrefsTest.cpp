/*
 * Follows values of BinaryPrefs from the setters, through its in-memory table, to one file per key
 * and back. Setters only change the table and mark it dirty; a focus loss, a quit or ForceSave
 * writes it out, while SetObject and GetObject work on the files directly. Restart stands for a
 * new launch, so what is read after it must come from disk. The tests also cover wrong types,
 * broken files, refused keys and failed writes, where the other entries have to survive.
 */
#include "foundation/tech/BinaryPrefs.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "foundation/tech/NrbfFormat.h"
#include "tests/foundation/tech/TechFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace foundation::testing
{
namespace
{
using engine::LogCapture;
using engine::LogLevel;
using engine::Runtime;
using TavrinPackages::Tech::BinaryPrefs::BinaryPrefs;
using TavrinPackages::Tech::BinaryPrefs::BinaryValue;
using TavrinPackages::Tech::BinaryPrefs::SerializeNrbf;

class BinaryPrefsTest : public TechFixture
{
protected:
    // Losing focus is the event that makes the store save itself.
    static void LoseFocus() { Runtime::NotifyFocus(false); }
};

TEST_F(BinaryPrefsTest, FreshInstallGivesTheDefault)
{
    LogCapture capture;
    EXPECT_EQ(BinaryPrefs::GetString("Debug_Cohort", "Control"), "Control");
    EXPECT_EQ(BinaryPrefs::GetInt("Unlock_Index", 7), 7);
    // A key that was never set is a normal case and must not be logged.
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(BinaryPrefsTest, AnotherTypeGivesTheDefaultAndOneError)
{
    BinaryPrefs::SetInt("Current_Energy", 3);
    LogCapture capture;
    EXPECT_EQ(BinaryPrefs::GetFloat("Current_Energy", 1.5f), 1.5f);
    EXPECT_EQ(BinaryPrefs::GetDouble("Current_Energy", 2.0), 2.0);
    EXPECT_EQ(BinaryPrefs::GetBool("Current_Energy", true), true);
    EXPECT_EQ(BinaryPrefs::GetString("Current_Energy", "x"), "x");
    // No getter converts between types, not even int to double, so the four mismatched reads log
    // one error each.
    EXPECT_EQ(capture.Count(LogLevel::Error, "The type saved on this key doesn't match."), 4);
    // The failed reads leave the stored value as it was.
    EXPECT_EQ(BinaryPrefs::GetInt("Current_Energy", 0), 3);
}

TEST_F(BinaryPrefsTest, FocusLossWritesEveryKeyAndANewLaunchReadsThem)
{
    BinaryPrefs::SetInt("Unlock_Index", 3);
    BinaryPrefs::SetBool("Flag", true);
    BinaryPrefs::SetFloat("Ratio", 0.25f);
    BinaryPrefs::SetDouble("TimeManager_LastDay", 46023.5);
    BinaryPrefs::SetString("Debug_Cohort", "B");
    // The setters have only touched memory so far.
    EXPECT_FALSE(FileExists("Unlock_Index.tavrinsave"));
    LoseFocus();

    // The file holds exactly the serialized value. Naming the type in place leaves no doubt about
    // which alternative is stored, which matters for a string literal.
    EXPECT_EQ(ReadFile("Unlock_Index.tavrinsave"), SerializeNrbf(BinaryValue(std::in_place_type<int>, 3)));
    EXPECT_EQ(ReadFile("Debug_Cohort.tavrinsave"),
              SerializeNrbf(BinaryValue(std::in_place_type<std::string>, "B")));
    Restart();
    EXPECT_EQ(BinaryPrefs::GetInt("Unlock_Index", 0), 3);
    EXPECT_EQ(BinaryPrefs::GetBool("Flag", false), true);
    EXPECT_EQ(BinaryPrefs::GetFloat("Ratio", 0), 0.25f);
    EXPECT_EQ(BinaryPrefs::GetDouble("TimeManager_LastDay", 0), 46023.5);
    EXPECT_EQ(BinaryPrefs::GetString("Debug_Cohort", ""), "B");
}

TEST_F(BinaryPrefsTest, QuitSavesThroughTheFocusLossItRaises)
{
    BinaryPrefs::SetInt("Unlock_Index", 4);
    Runtime::Shutdown();
    EXPECT_TRUE(FileExists("Unlock_Index.tavrinsave"));
}

TEST_F(BinaryPrefsTest, HardCheckSeesOnlySavedKeys)
{
    BinaryPrefs::SetInt("Current_Energy", 5);
    // With true, only the saved files count; with false, a value that is still waiting in memory
    // counts too.
    EXPECT_FALSE(BinaryPrefs::HasKey("Current_Energy", true));
    EXPECT_TRUE(BinaryPrefs::HasKey("Current_Energy", false));
    BinaryPrefs::ForceSave();
    EXPECT_TRUE(BinaryPrefs::HasKey("Current_Energy", true));
    EXPECT_TRUE(BinaryPrefs::HasKey("Current_Energy", false)); // read again from the files
}

TEST_F(BinaryPrefsTest, FocusGainAndAnUntouchedStoreWriteNothing)
{
    Runtime::NotifyFocus(true);
    // Nothing was set, so even a focus loss has nothing to write and creates no file.
    LoseFocus();
    EXPECT_TRUE(FileNames().empty());
    BinaryPrefs::SetInt("A", 1);
    Runtime::NotifyFocus(true);
    EXPECT_TRUE(FileNames().empty());
}

TEST_F(BinaryPrefsTest, DeleteAllRemovesTheFilesAndTheNextFocusLossWritesNothing)
{
    BinaryPrefs::SetInt("A", 1);
    BinaryPrefs::SetInt("B", 2);
    BinaryPrefs::ForceSave();
    // A file without the key ending stands in for foreign data in the same folder, which DeleteAll
    // must leave in place.
    WriteFile("notes.txt", {1, 2, 3});
    LogCapture capture;
    BinaryPrefs::DeleteAll();
    EXPECT_EQ(capture.Count(LogLevel::Info, "Binary Prefs deleted"), 1);
    // If the entries were still in memory, this save would bring the deleted files back.
    LoseFocus();
    EXPECT_EQ(FileNames(), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(BinaryPrefs::GetInt("A", -1), -1);
}

TEST_F(BinaryPrefsTest, DeleteKeyRemovesFileAndEntry)
{
    BinaryPrefs::SetInt("A", 1);
    BinaryPrefs::SetInt("B", 2);
    BinaryPrefs::ForceSave();
    BinaryPrefs::DeleteKey("A");
    EXPECT_FALSE(FileExists("A.tavrinsave"));
    // The soft check also looks at the table, so this shows that both the file and the entry are
    // gone.
    EXPECT_FALSE(BinaryPrefs::HasKey("A", false));
    EXPECT_EQ(BinaryPrefs::GetInt("B", 0), 2);
}

TEST_F(BinaryPrefsTest, SetObjectWritesAtOnceAndReplacesTheLoadedEntry)
{
    // Leaves an unsaved int under the key, which the string written next has to replace in memory
    // as well as on disk.
    BinaryPrefs::SetInt("Last_Refill_Time", 1);
    ASSERT_TRUE(BinaryPrefs::SetObject("Last_Refill_Time", std::string("2026-01-01")));
    EXPECT_TRUE(FileExists("Last_Refill_Time.tavrinsave"));
    EXPECT_EQ(BinaryPrefs::GetObject("Last_Refill_Time"),
              BinaryValue(std::in_place_type<std::string>, "2026-01-01"));
    // A later save does not bring the old table value back.
    BinaryPrefs::ForceSave();
    EXPECT_EQ(BinaryPrefs::GetString("Last_Refill_Time", ""), "2026-01-01");
}

TEST_F(BinaryPrefsTest, SetObjectOfAnotherTypeFailsWithTheSerializationMessage)
{
    LogCapture capture;
    EXPECT_FALSE(BinaryPrefs::SetObject("Odd", std::vector<int>{1, 2}));
    // A long is refused rather than narrowed to an int, and an empty any is refused like an
    // unknown type.
    EXPECT_FALSE(BinaryPrefs::SetObject("Odd", 5L));
    EXPECT_FALSE(BinaryPrefs::SetObject("Odd", std::any()));
    EXPECT_EQ(capture.Count(LogLevel::Error, "Failed to serialize. Reason : "), 3);
    EXPECT_FALSE(FileExists("Odd.tavrinsave"));
}

TEST_F(BinaryPrefsTest, GetObjectOfAMissingKeyLogsTheMissingFile)
{
    LogCapture capture;
    // Unlike the typed getters, a read of the file itself has no default to return, so a missing
    // file is an error and the result is empty.
    EXPECT_FALSE(BinaryPrefs::GetObject("Nothing"));
    EXPECT_EQ(capture.Count(LogLevel::Error, "You're trying to load data from a not exiting file"), 1);
}

TEST_F(BinaryPrefsTest, UnreadableFilesAreSkippedAndTheOthersKept)
{
    BinaryPrefs::SetInt("Good", 9);
    BinaryPrefs::ForceSave();
    std::vector<std::uint8_t> broken = ReadFile("Good.tavrinsave");
    // One extra byte after a valid record is enough to make the whole file unreadable.
    broken.push_back(0);
    WriteFile("Broken.tavrinsave", broken);
    WriteFile("Empty.tavrinsave", {});
    Restart();
    // The capture has to exist before the first read: that read loads all the files, so asking for
    // Good is what logs the errors for Broken and Empty.
    LogCapture capture;
    EXPECT_EQ(BinaryPrefs::GetInt("Good", 0), 9);
    EXPECT_EQ(capture.Count(LogLevel::Error, "Failed to deserialize. Reason : Broken.tavrinsave"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "Failed to deserialize. Reason : Empty.tavrinsave"), 1);
    EXPECT_FALSE(BinaryPrefs::HasKey("Broken", false));
    EXPECT_EQ(BinaryPrefs::GetInt("Broken", -1), -1);
}

TEST_F(BinaryPrefsTest, UnsafeKeysAreRefused)
{
    // The last key is given its length of 8, because the string would otherwise end at the
    // embedded zero and become the valid key "nul".
    for (std::string key : {std::string("../escape"), std::string("a/b"), std::string("a\\b"),
                            std::string(".."), std::string("nul\0byte", 8)})
    {
        LogCapture capture;
        BinaryPrefs::SetInt(key, 1);
        EXPECT_EQ(BinaryPrefs::GetInt(key, -1), -1) << key;
        EXPECT_FALSE(BinaryPrefs::SetObject(key, 1));
        // SetInt, GetInt and SetObject each check the key and log once, which makes three.
        EXPECT_EQ(capture.Count(LogLevel::Error, "is not a valid file name"), 3) << key;
    }
    BinaryPrefs::ForceSave();
    EXPECT_TRUE(FileNames().empty());
    // "../escape" would land one level above the data folder, so that place is checked as well.
    EXPECT_FALSE(std::filesystem::exists(Folder().parent_path() / "escape.tavrinsave"));
}

TEST_F(BinaryPrefsTest, AFailedWriteKeepsThatEntryAndSavesTheOthers)
{
    // A folder where the key's file should go makes its write fail.
    std::filesystem::create_directories(Folder() / "Blocked.tavrinsave");
    BinaryPrefs::SetInt("Blocked", 1);
    BinaryPrefs::SetInt("Free", 2);
    LogCapture capture;
    LoseFocus();
    EXPECT_EQ(capture.Count(LogLevel::Error, "Failed to serialize. Reason : Blocked.tavrinsave"), 1);
    EXPECT_TRUE(FileExists("Free.tavrinsave"));
    // The unsaved entry is still there, and is written once the way is clear.
    std::filesystem::remove(Folder() / "Blocked.tavrinsave");
    // The value comes from memory, since its file could not be written.
    EXPECT_EQ(BinaryPrefs::GetInt("Blocked", 0), 1);
    // The entry is still waiting, so the next focus loss tries it again without a new setter call.
    LoseFocus();
    Restart();
    EXPECT_EQ(BinaryPrefs::GetInt("Blocked", 0), 1);
}

TEST_F(BinaryPrefsTest, OnlySettersMakeTheStoreDirtyAndForceSaveCleansIt)
{
    struct Step
    {
        const char* name;
        void (*action)();
        bool dirtyAfter;
    };
    // The rows run in order against one store, and each starts from the state the row before left.
    // "reading" is expected to be clean only because nothing was set earlier, and "deleting
    // everything" has to clear the mark left by "another setter".
    const std::vector<Step> steps = {
        {"a fresh store", [] {}, false},
        {"reading", [] { BinaryPrefs::GetInt("A", 0); }, false},
        {"a setter", [] { BinaryPrefs::SetInt("A", 1); }, true},
        {"the save", [] { BinaryPrefs::ForceSave(); }, false},
        {"reading the saved value back", [] { EXPECT_EQ(BinaryPrefs::GetInt("A", 0), 1); }, false},
        {"a direct write", [] { BinaryPrefs::SetObject("B", 2); }, false},
        {"a deletion", [] { BinaryPrefs::DeleteKey("B"); }, false},
        {"a refused key", [] { BinaryPrefs::SetInt("a/b", 1); }, false},
        {"another setter", [] { BinaryPrefs::SetDouble("C", 0.5); }, true},
        {"deleting everything", [] { BinaryPrefs::DeleteAll(); }, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        // Actions are plain function pointers, so the lambdas can't capture and work on the static
        // store alone.
        step.action();
        EXPECT_EQ(BinaryPrefs::IsDirty(), step.dirtyAfter);
    }
}

TEST_F(BinaryPrefsTest, AnEntryThatFailedToWriteKeepsTheStoreDirtyUntilItIsWritten)
{
    std::filesystem::create_directories(Folder() / "Blocked.tavrinsave");
    BinaryPrefs::SetInt("Blocked", 1);
    BinaryPrefs::ForceSave();
    // The failed entry alone keeps the store dirty; a clean mark here would lose the value, as no
    // later save would pick it up.
    EXPECT_TRUE(BinaryPrefs::IsDirty());
    std::filesystem::remove(Folder() / "Blocked.tavrinsave");
    BinaryPrefs::ForceSave();
    EXPECT_FALSE(BinaryPrefs::IsDirty());
    EXPECT_TRUE(FileExists("Blocked.tavrinsave"));
}

TEST_F(BinaryPrefsTest, WritesLeaveNoTemporaryFileWithTheKeyEnding)
{
    BinaryPrefs::SetInt("A", 1);
    BinaryPrefs::SetString("B", "text");
    BinaryPrefs::ForceSave();
    BinaryPrefs::SetObject("C", 2.5);
    // The whole folder is compared, so a leftover from the table save or from the direct write
    // would show up as an extra name.
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"A.tavrinsave", "B.tavrinsave", "C.tavrinsave"}));
}

TEST_F(BinaryPrefsTest, TheFocusListenerIsCreatedOnceAndKept)
{
    BinaryPrefs::SetInt("A", 1);
    BinaryPrefs::SetInt("B", 2);
    ASSERT_NE(engine::GameObject::Find("BinaryPrefs"), nullptr);
    // Being in the kept scene, the listener outlives scene changes and can still save afterwards.
    // The two setter calls above share this one object.
    EXPECT_EQ(engine::GameObject::Find("BinaryPrefs")->GetScene(), &Runtime::KeptScene());
    EXPECT_EQ(Runtime::ObjectCount(), 1u);
}

} // namespace
} // namespace foundation::testing
