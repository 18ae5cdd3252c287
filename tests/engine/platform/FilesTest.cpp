/*
 * Checks the Files functions against real temporary folders, comparing what they write with the
 * disk and what they refuse with the errors a LogCapture counts. Two roots are in play: the data
 * folder, which may be changed, and the asset folder, which may only be read. A refused call has
 * to report failure, log an error that names the operation and leave the folders as they were,
 * while a file that is merely absent reads as nullopt without an error. Each LogCapture is created
 * just before the calls it counts.
 */
#include "engine/platform/Files.h"

#include "engine/core/Log.h"
#include "tests/engine/platform/PlatformFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace engine
{
namespace
{
using testing::TempFoldersTest;

using FilesTest = TempFoldersTest;

// The braces hold an iterator pair, not two elements, so each char is copied into one byte and an
// empty text gives an empty vector.
std::vector<std::uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

TEST_F(FilesTest, WriteReplacesContentAndLeavesNoTemporaryFile)
{
    ASSERT_TRUE(Files::WriteText(FileRoot::Data, "save.txt", "old progress"));
    // Shorter than the first content, so leftovers of "old progress" would show if the file were
    // overwritten in place without being cut.
    ASSERT_TRUE(Files::WriteText(FileRoot::Data, "save.txt", "new"));
    ASSERT_TRUE(Files::WriteBytes(FileRoot::Data, "save.bin", Bytes("bytes")));

    EXPECT_EQ(Files::ReadText(FileRoot::Data, "save.txt"), "new");
    // Compares the whole listing, so a temporary file left by any of the three writes fails the
    // test.
    EXPECT_EQ(EntriesIn(DataFolder()), (std::set<std::string>{"save.bin", "save.txt"}));
}

TEST_F(FilesTest, WriteCreatesTheDataFolderAndTheFoldersOnTheWay)
{
    // The fixture gives the path of the data folder without creating it; the test proves nothing
    // if the folder is already there.
    ASSERT_FALSE(std::filesystem::exists(DataFolder()));

    ASSERT_TRUE(Files::WriteText(FileRoot::Data, "slots/one/save.json", "{}"));

    EXPECT_EQ(FileContent(DataFolder() / "slots/one/save.json"), "{}");
}

TEST_F(FilesTest, FailedWriteRemovesItsTemporaryFileAndLogsOnce)
{
    // A folder where the file should go: the final rename fails after the temporary file was written.
    PlaceFile(DataFolder() / "slot/inside.txt", "kept");
    LogCapture capture;

    EXPECT_FALSE(Files::WriteText(FileRoot::Data, "slot", "new"));

    EXPECT_EQ(capture.Count(LogLevel::Error, "Files::WriteText"), 1);
    // The error spells out the full path on disk, not only the relative path the caller passed.
    EXPECT_EQ(capture.Count(LogLevel::Error, (DataFolder() / "slot").string()), 1);
    // The listing holds top-level names only: "slot" alone means the temporary file beside it is
    // gone.
    EXPECT_EQ(EntriesIn(DataFolder()), std::set<std::string>{"slot"});
    EXPECT_EQ(FileContent(DataFolder() / "slot/inside.txt"), "kept");
}

struct RefusedPath
{
    // A std::string and not a C string, because one of the cases holds a NUL in the middle.
    std::string path;
    // How the log spells it.
    std::string shown;
};

// Gives calls with different parameters and results one shape, so that a loop can run them all on
// the same path.
struct Operation
{
    // Also the text looked for in the log, so it has to match the name the error carries.
    std::string_view name;
    // Runs the operation on the path; true when it reports success.
    std::function<bool(std::string_view)> run;
};

// Lists the operations that must refuse a bad path; a new one is covered only once it is added
// here. Calls that return an optional count as successful when it holds a value. Rename appears
// twice because either of its two paths can leave the root. List is not here, as it returns names
// and not success, and has its own test below.
std::vector<Operation> EveryPathOperation()
{
    return {
        {"Files::ReadText",
         [](std::string_view p) { return Files::ReadText(FileRoot::Data, p).has_value(); }},
        {"Files::ReadBytes",
         [](std::string_view p) { return Files::ReadBytes(FileRoot::Data, p).has_value(); }},
        {"Files::WriteText", [](std::string_view p) { return Files::WriteText(FileRoot::Data, p, "x"); }},
        {"Files::WriteBytes",
         [](std::string_view p) { return Files::WriteBytes(FileRoot::Data, p, Bytes("x")); }},
        {"Files::AppendText", [](std::string_view p) { return Files::AppendText(FileRoot::Data, p, "x"); }},
        {"Files::Delete", [](std::string_view p) { return Files::Delete(FileRoot::Data, p); }},
        {"Files::Rename", [](std::string_view p) { return Files::Rename(FileRoot::Data, "present.txt", p); }},
        {"Files::Rename", [](std::string_view p) { return Files::Rename(FileRoot::Data, p, "moved.txt"); }},
        {"Files::Exists", [](std::string_view p) { return Files::Exists(FileRoot::Data, p); }},
        {"Files::CreateFolder", [](std::string_view p) { return Files::CreateFolder(FileRoot::Data, p); }},
        {"Files::AbsolutePath",
         [](std::string_view p) { return Files::AbsolutePath(FileRoot::Data, p).has_value(); }},
    };
}

TEST_F(FilesTest, PathsThatLeaveTheRootAreRefusedByEveryOperation)
{
    // Covers a direct climb, a climb after a descent, an absolute path, a NUL, an empty path and a
    // path that resolves to the root itself. The length of 3 is needed, since a string built from
    // the literal alone would end at the NUL.
    const std::vector<RefusedPath> refused = {
        {"../x", "../x"}, {"a/../../x", "a/../../x"}, {"/etc/x", "/etc/x"}, {std::string("a\0b", 3), "a\\0b"},
        {"", ""},         {"a/..", "a/.."},
    };
    // The source for the Rename case with a refused target; without it that call would fail for
    // want of a file, not because of the path.
    ASSERT_TRUE(Files::WriteText(FileRoot::Data, "present.txt", "here"));
    // Planted where "../x" and "a/../../x" point, so a wrongly accepted path shows.
    PlaceFile(Root() / "x", "outside");

    for (const RefusedPath& path : refused)
    {
        for (const Operation& operation : EveryPathOperation())
        {
            SCOPED_TRACE(std::string(operation.name) + " \"" + path.shown + "\"");
            LogCapture capture;
            EXPECT_FALSE(operation.run(path.path));
            // The first count allows one error in total; the next two show that this same error
            // names the operation and quotes the path, with the NUL written as \0.
            EXPECT_EQ(capture.Count(LogLevel::Error), 1);
            EXPECT_EQ(capture.Count(LogLevel::Error, operation.name), 1);
            EXPECT_EQ(capture.Count(LogLevel::Error, "\"" + path.shown + "\""), 1);
        }
    }
    // The file outside was neither overwritten, deleted nor appended to, and the two checks below
    // show that no Rename moved present.txt and nothing was created beside it.
    EXPECT_EQ(FileContent(Root() / "x"), "outside");
    EXPECT_EQ(Files::ReadText(FileRoot::Data, "present.txt"), "here");
    EXPECT_EQ(EntriesIn(DataFolder()), std::set<std::string>{"present.txt"});
}

TEST_F(FilesTest, ListRefusesAFolderThatLeavesTheRoot)
{
    PlaceFile(Root() / "outside.txt", "");
    LogCapture capture;

    EXPECT_TRUE(Files::List(FileRoot::Data, "..").empty());

    // The empty result alone would prove little, as a missing folder also lists as empty; the
    // error tells the two apart.
    EXPECT_EQ(capture.Count(LogLevel::Error, "Files::List"), 1);
}

TEST_F(FilesTest, PathsThatStayInsideTheRootAreNormalised)
{
    LogCapture capture;

    // No folder "a" exists, so the path has to be resolved as text before it reaches the disk.
    ASSERT_TRUE(Files::WriteText(FileRoot::Data, "a/../b.txt", "b"));
    ASSERT_TRUE(Files::WriteText(FileRoot::Data, "./c/./d.txt", "d"));

    EXPECT_EQ(FileContent(DataFolder() / "b.txt"), "b");
    EXPECT_EQ(Files::ReadText(FileRoot::Data, "c/../b.txt"), "b");
    EXPECT_EQ(Files::ReadText(FileRoot::Data, "c/d.txt"), "d");
    // The result is the resolved path, without the "a/.." part.
    EXPECT_EQ(Files::AbsolutePath(FileRoot::Data, "a/../b.txt"), DataFolder() / "b.txt");
    EXPECT_EQ(Files::AbsolutePath(FileRoot::Assets, "levels/one.json"), AssetFolder() / "levels/one.json");
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(FilesTest, AssetsCanBeReadButNeverChanged)
{
    // The file is really there, so the failures below come from the root being read-only and not
    // from a missing file.
    PlaceFile(AssetFolder() / "levels/one.json", "level");
    const std::vector<Operation> changes = {
        {"Files::WriteText", [](std::string_view p) { return Files::WriteText(FileRoot::Assets, p, "x"); }},
        {"Files::WriteBytes",
         [](std::string_view p) { return Files::WriteBytes(FileRoot::Assets, p, Bytes("x")); }},
        {"Files::AppendText", [](std::string_view p) { return Files::AppendText(FileRoot::Assets, p, "x"); }},
        {"Files::Delete", [](std::string_view p) { return Files::Delete(FileRoot::Assets, p); }},
        {"Files::Rename",
         [](std::string_view p) { return Files::Rename(FileRoot::Assets, p, "moved.json"); }},
        {"Files::CreateFolder", [](std::string_view p) { return Files::CreateFolder(FileRoot::Assets, p); }},
    };

    for (const Operation& operation : changes)
    {
        SCOPED_TRACE(operation.name);
        LogCapture capture;
        EXPECT_FALSE(operation.run("levels/one.json"));
        EXPECT_EQ(capture.Count(LogLevel::Error), 1);
        EXPECT_EQ(capture.Count(LogLevel::Error, operation.name), 1);
        EXPECT_EQ(capture.Count(LogLevel::Error, "\"levels/one.json\""), 1);
    }
    EXPECT_EQ(FileContent(AssetFolder() / "levels/one.json"), "level");
    // Neither a temporary file nor moved.json was left at the top of the asset folder.
    EXPECT_EQ(EntriesIn(AssetFolder()), std::set<std::string>{"levels"});
    EXPECT_EQ(Files::ReadText(FileRoot::Assets, "levels/one.json"), "level");
    EXPECT_TRUE(Files::Exists(FileRoot::Assets, "levels/one.json"));
    EXPECT_EQ(Files::List(FileRoot::Assets, "levels"), std::vector<std::string>{"one.json"});
}

TEST_F(FilesTest, AbsentFilesReadAsNulloptWithoutAnError)
{
    PlaceFile(DataFolder() / "file.txt", "");
    LogCapture capture;

    EXPECT_EQ(Files::ReadText(FileRoot::Data, "missing.txt"), std::nullopt);
    EXPECT_EQ(Files::ReadBytes(FileRoot::Assets, "missing.bin"), std::nullopt);
    // A path that runs through a plain file counts as absent, not as an error.
    EXPECT_EQ(Files::ReadText(FileRoot::Data, "file.txt/below.txt"), std::nullopt);
    EXPECT_FALSE(Files::Exists(FileRoot::Data, "missing.txt"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    // An empty file reads as an empty string, which callers can tell from the nullopt of an absent
    // one.
    EXPECT_EQ(Files::ReadText(FileRoot::Data, "file.txt"), "");
}

TEST_F(FilesTest, PresentButUnreadableFileReadsAsNulloptWithOneError)
{
    // A folder under the file's name exists but can't be read as a file, whatever rights the tests
    // run with.
    std::filesystem::create_directories(DataFolder() / "save.json");
    LogCapture capture;

    EXPECT_EQ(Files::ReadText(FileRoot::Data, "save.json"), std::nullopt);

    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "Files::ReadText"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, (DataFolder() / "save.json").string()), 1);
}

TEST_F(FilesTest, BytesRoundTripWithNulAndHighBytes)
{
    const std::vector<std::uint8_t> bytes = {0x00, 0xff, 0x0a, 0x0d, 0x80, 0x00, 0x7f};

    ASSERT_TRUE(Files::WriteBytes(FileRoot::Data, "blob.bin", bytes));

    EXPECT_EQ(Files::ReadBytes(FileRoot::Data, "blob.bin"), bytes);
    // A read that stopped at a NUL would give 0 here, as the first byte is one.
    EXPECT_EQ(Files::ReadText(FileRoot::Data, "blob.bin")->size(), bytes.size());
}

TEST_F(FilesTest, AppendCreatesTheFileThenAddsToItsEnd)
{
    ASSERT_TRUE(Files::AppendText(FileRoot::Data, "logs/events.log", "first\n"));
    ASSERT_TRUE(Files::AppendText(FileRoot::Data, "logs/events.log", "second\n"));
    // Appending nothing still succeeds and leaves the content as it was.
    ASSERT_TRUE(Files::AppendText(FileRoot::Data, "logs/events.log", ""));

    EXPECT_EQ(Files::ReadText(FileRoot::Data, "logs/events.log"), "first\nsecond\n");
}

TEST_F(FilesTest, ListGivesSortedFileNamesFilteredByExtension)
{
    for (const char* name : {"b.json", "a.json", "C.txt", "a.txt", "notjson", "sub/inner.json"})
        PlaceFile(DataFolder() / name, "");
    // Has the right extension but is a folder, so no listing below may name it.
    std::filesystem::create_directories(DataFolder() / "folder.json");
    // A leftover of a write that never finished: List must hide it from callers.
    PlaceFile(DataFolder() / ".a.json.4242-1.chiselrun-tmp", "interrupted write");
    LogCapture capture;

    // Names sort by byte value, which puts the capital C before the small letters. The file in
    // "sub" is left out, as List does not descend.
    EXPECT_EQ(Files::List(FileRoot::Data),
              (std::vector<std::string>{"C.txt", "a.json", "a.txt", "b.json", "notjson"}));
    // The extension may be given with or without its dot. It is compared whole: "son" matches
    // nothing, and "notjson" has no extension at all.
    EXPECT_EQ(Files::List(FileRoot::Data, "", ".json"), (std::vector<std::string>{"a.json", "b.json"}));
    EXPECT_EQ(Files::List(FileRoot::Data, "", "json"), (std::vector<std::string>{"a.json", "b.json"}));
    EXPECT_EQ(Files::List(FileRoot::Data, "", "son"), std::vector<std::string>{});
    EXPECT_EQ(Files::List(FileRoot::Data, "sub"), std::vector<std::string>{"inner.json"});
    EXPECT_EQ(Files::List(FileRoot::Data, "missing"), std::vector<std::string>{});
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(FilesTest, RenameMovesAndReplacesTheTarget)
{
    ASSERT_TRUE(Files::WriteText(FileRoot::Data, "new.json", "new"));
    ASSERT_TRUE(Files::WriteText(FileRoot::Data, "old.json", "old"));

    ASSERT_TRUE(Files::Rename(FileRoot::Data, "new.json", "old.json"));
    // The folder "backup" does not exist yet, so Rename has to create it.
    ASSERT_TRUE(Files::Rename(FileRoot::Data, "old.json", "backup/old.json"));

    // The content "new" went through both moves; "old" was replaced by the first.
    EXPECT_EQ(Files::ReadText(FileRoot::Data, "backup/old.json"), "new");
    EXPECT_FALSE(Files::Exists(FileRoot::Data, "new.json"));
    EXPECT_FALSE(Files::Exists(FileRoot::Data, "old.json"));
}

TEST_F(FilesTest, RenameOfAnAbsentFileFailsWithOneError)
{
    LogCapture capture;

    EXPECT_FALSE(Files::Rename(FileRoot::Data, "missing.json", "other.json"));

    // An absent source is an error here, unlike an absent file in a read or a Delete.
    EXPECT_EQ(capture.Count(LogLevel::Error, "missing.json"), 1);
}

TEST_F(FilesTest, DeleteRemovesAndTellsWhetherThereWasAnything)
{
    ASSERT_TRUE(Files::WriteText(FileRoot::Data, "save.json", "{}"));
    ASSERT_TRUE(Files::CreateFolder(FileRoot::Data, "empty/inner"));
    LogCapture capture;

    EXPECT_TRUE(Files::Delete(FileRoot::Data, "save.json"));
    EXPECT_FALSE(Files::Exists(FileRoot::Data, "save.json"));
    // False without an error means there was nothing to delete.
    EXPECT_FALSE(Files::Delete(FileRoot::Data, "save.json"));
    // Only the innermost folder goes; its parent "empty" is still there at the end.
    EXPECT_TRUE(Files::Delete(FileRoot::Data, "empty/inner"));
    // Counted before the next call, whose path leaves the root and is refused with an error of its
    // own.
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);

    EXPECT_FALSE(Files::Delete(FileRoot::Data, "../data"));
    EXPECT_TRUE(std::filesystem::exists(DataFolder() / "empty"));
}

TEST_F(FilesTest, CreateFolderMakesParentsAndFailsWhereAFileIsInTheWay)
{
    ASSERT_TRUE(Files::CreateFolder(FileRoot::Data, "a/b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(DataFolder() / "a/b/c"));
    // A folder that already exists counts as success.
    EXPECT_TRUE(Files::CreateFolder(FileRoot::Data, "a/b"));

    ASSERT_TRUE(Files::WriteText(FileRoot::Data, "file", ""));
    LogCapture capture;
    // A plain file already has this name, so no folder can be made and the call has to say so in
    // the log.
    EXPECT_FALSE(Files::CreateFolder(FileRoot::Data, "file"));
    EXPECT_EQ(capture.Count(LogLevel::Error, "Files::CreateFolder"), 1);
}

} // namespace
} // namespace engine
