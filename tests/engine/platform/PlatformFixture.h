#pragma once

#include "engine/core/TestReset.h"
#include "engine/platform/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine::testing
{

// Sets (or with nullopt unsets) an environment variable for one scope and puts the old value back after it.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : m_Name(name)
    {
        if (const char* old = std::getenv(name))
            m_Old = old;
        Apply(value);
    }
    ~ScopedEnvironment() { Apply(m_Old); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Apply(const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(m_Name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(m_Name.c_str());
    }

    std::string m_Name;
    std::optional<std::string> m_Old;
};

// Each test gets its own data folder and asset folder under a fresh temporary folder, removed afterwards, and
// starts from ResetAllForTests (so the preference store has forgotten the previous test). The data folder
// does not exist until something writes into it; the asset folder does.
class TempFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAllForTests();
        std::string pattern = (std::filesystem::temp_directory_path() / "chiselrun-platform-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_Root = pattern;
        std::filesystem::create_directories(AssetFolder());
        Paths::SetDataFolder(DataFolder());
        Paths::SetAssetFolder(AssetFolder());
    }

    void TearDown() override
    {
        ResetAllForTests();
        // The data folder keeps pointing into the removed folder, never at the player's real one.
        Paths::SetAssetFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(m_Root, ignored);
    }

    const std::filesystem::path& Root() const { return m_Root; }
    std::filesystem::path DataFolder() const { return m_Root / "data"; }
    std::filesystem::path AssetFolder() const { return m_Root / "assets"; }

    // Puts a file in place directly, as content that was there before the code under test ran.
    static void PlaceFile(const std::filesystem::path& path, std::string_view content)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << content;
    }

    // The file's bytes read directly; "<absent>" when there is no such file.
    static std::string FileContent(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return "<absent>";
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Every entry name in the folder, hidden ones included; empty when the folder is absent.
    static std::set<std::string> EntriesIn(const std::filesystem::path& folder)
    {
        std::set<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            names.insert(entry.path().filename().string());
        return names;
    }

private:
    std::filesystem::path m_Root;
};

} // namespace engine::testing
