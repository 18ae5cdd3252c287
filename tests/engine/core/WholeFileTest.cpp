/*
 * Round-trips a small binary file, then checks that failed reads give nullopt and failed writes
 * give false.
 */
#include "engine/core/WholeFile.h"
#include "tests/support/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace engine::testing
{

TEST(WholeFile, WritesAndReadsBackEveryByteAndFailsWithoutThrowing)
{
    const std::filesystem::path folder = UniqueTempPath("whole-file");
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "bytes.bin").string();
    // The explicit length keeps the bytes after the embedded zero.
    const std::string bytes("a\0b\nc", 5);
    ASSERT_TRUE(WriteWholeFile(path, bytes));
    EXPECT_EQ(ReadWholeFile(path), bytes);

    EXPECT_EQ(ReadWholeFile(folder.string()), std::nullopt) << "a folder is not a file";
    EXPECT_EQ(ReadWholeFile((folder / "missing").string()), std::nullopt);
    // Five bytes fit in a stream's buffer, so the write itself can appear to succeed.
    EXPECT_FALSE(WriteWholeFile("/dev/full", bytes)) << "a full disk shows when the file is closed";
    // Missing parent folders are not created.
    EXPECT_FALSE(WriteWholeFile((folder / "no" / "such" / "folder").string(), bytes));
    std::filesystem::remove_all(folder);
}

} // namespace engine::testing
