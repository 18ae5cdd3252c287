/*
 * Gives each test its own temporary data folder and helpers to read, write and list the files in
 * it. SetUp points the engine's data path at the folder, and TearDown clears the path and deletes
 * the folder. Between the two, Restart can drop what the stores hold in memory while the files
 * stay, so one test can play several launches.
 */
#pragma once

#include "engine/core/WallClock.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "foundation/tech/BinaryPrefs.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace foundation::testing
{

// A clean runtime and a fresh, empty data folder per test; the binary preferences and the key-value
// preferences forget the previous test (ResetAllForTests).
class TechFixture : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "chiselrun-tech-XXXXXX").string();
        // mkdtemp creates the folder and replaces the trailing X characters in place, so pattern
        // holds the real name only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        engine::Paths::SetDataFolder(m_Folder);
    }
    void TearDown() override
    {
        // The runtime goes down before the path is cleared, so anything that still writes at that
        // point ends up in the temporary folder.
        RuntimeFixture::TearDown();
        engine::Paths::SetDataFolder({});
        std::error_code ignored;
        // The error_code overload does not report a failed deletion by throwing, so leftovers
        // cannot fail a test.
        std::filesystem::remove_all(m_Folder, ignored);
    }

    const std::filesystem::path& Folder() const { return m_Folder; }

    std::vector<std::uint8_t> ReadFile(const std::string& name) const
    {
        // A missing file reads as an empty vector; use FileExists to tell it from an empty file.
        std::ifstream in(m_Folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        // Opening for output truncates, so an existing file is replaced as a whole.
        std::ofstream out(m_Folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    bool FileExists(const std::string& name) const { return std::filesystem::exists(m_Folder / name); }
    std::vector<std::string> FileNames() const
    {
        std::vector<std::string> names;
        if (std::filesystem::exists(m_Folder))
            for (const auto& entry : std::filesystem::directory_iterator(m_Folder))
                names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so tests could not compare the list without
        // sorting.
        std::sort(names.begin(), names.end());
        return names;
    }

    // What a new launch does to the stores: memory is gone, the disk is kept.
    static void Restart()
    {
        // Nothing is saved here. Values that have not reached the disk are lost, so save or shut
        // down first.
        engine::Runtime::ResetForTests();
        TavrinPackages::Tech::BinaryPrefs::BinaryPrefs::ResetForTests();
        engine::Preferences::ResetForTests();
    }

private:
    std::filesystem::path m_Folder;
};

} // namespace foundation::testing
