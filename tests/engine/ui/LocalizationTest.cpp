/*
 * Checks the lookup of translated texts: the fallback from language to English to key, the choice
 * of the current language, the handling of bad or absent tables, and the tables shipped with the
 * program. Most tests write small JSON tables into their own asset folder and then ask
 * Localization, which loads a table on demand and keeps it. Tables must therefore be written
 * before the first lookup that needs them. The asset folder and the language override are global,
 * so the fixture puts both back.
 */
#include "engine/ui/Localization.h"

#include "engine/core/Log.h"
#include "engine/core/TestReset.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SystemInfo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine
{
namespace
{

// A private asset folder with the tables each test writes.
class LocalizationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAllForTests();
        // The test's name is part of the path, so tests with different names do not read each
        // other's tables.
        m_Folder =
            std::filesystem::temp_directory_path() /
            ("chiselrun-localisation-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder / Localization::kTableFolder);
        Paths::SetAssetFolder(m_Folder);
    }
    // The asset folder setting is cleared before the files go, so the engine is not left pointing
    // at a deleted folder.
    void TearDown() override
    {
        SystemInfo::SetLanguageOverride("");
        ResetAllForTests();
        Paths::SetAssetFolder({});
        std::filesystem::remove_all(m_Folder);
    }
    // The temporary stream closes at the end of the statement, so the whole table is on disk when
    // this returns.
    void WriteTable(const std::string& language, const std::string& json)
    {
        std::ofstream(m_Folder / Localization::kTableFolder / (language + ".json")) << json;
    }

    std::filesystem::path m_Folder;
};

// French has no LEVEL and German has no table at all, so both end at the English text. MISSING is
// in neither table and comes back as the key.
TEST_F(LocalizationTest, ALookupFallsBackFromTheLanguageToEnglishToTheKey)
{
    WriteTable("English", R"({"HOLD_TO_DIG": "HOLD TO DIG", "LEVEL": "LEVEL {X}"})");
    WriteTable("French", R"({"HOLD_TO_DIG": "MAINTENEZ"})");
    struct Case
    {
        const char* key;
        SystemLanguage language;
        const char* expected;
    };
    for (const Case& c :
         {Case{"HOLD_TO_DIG", SystemLanguage::French, "MAINTENEZ"},
          Case{"LEVEL", SystemLanguage::French, "LEVEL {X}"},
          Case{"MISSING", SystemLanguage::French, "MISSING"},
          Case{"HOLD_TO_DIG", SystemLanguage::English, "HOLD TO DIG"},
          Case{"HOLD_TO_DIG", SystemLanguage::German, "HOLD TO DIG"}, Case{"", SystemLanguage::English, ""}})
        EXPECT_EQ(Localization::Translate(c.key, c.language), c.expected) << c.key;
    // HasTranslation looks at the one language only: LEVEL can be translated for French through
    // English, yet it counts as absent there.
    EXPECT_TRUE(Localization::HasTranslation("HOLD_TO_DIG", SystemLanguage::French));
    EXPECT_FALSE(Localization::HasTranslation("LEVEL", SystemLanguage::French));
}

TEST_F(LocalizationTest, TheCurrentLanguageComesFromTheSystemAtEachCall)
{
    WriteTable("English", R"({"BEST_SCORE": "BEST {X}"})");
    WriteTable("French", R"({"BEST_SCORE": "RECORD {X}"})");
    // The override takes a locale with a country as well as the bare code used below.
    SystemInfo::SetLanguageOverride("fr_FR");
    EXPECT_EQ(Localization::Translate("BEST_SCORE"), "RECORD {X}");
    SystemInfo::SetLanguageOverride("en");
    EXPECT_EQ(Localization::Translate("BEST_SCORE"), "BEST {X}");
}

TEST_F(LocalizationTest, BadTablesAreReportedAndWhatCanBeReadIsKept)
{
    LogCapture capture;
    // B holds a number, so that one entry is dropped and A survives. The French table is an array
    // and is refused whole, which sends both lookups on to English.
    WriteTable("English", R"({"A": "a", "B": 3})");
    WriteTable("French", R"(["not", "an", "object"])");
    EXPECT_EQ(Localization::Translate("A", SystemLanguage::French), "a");
    EXPECT_EQ(Localization::Translate("B", SystemLanguage::French), "B");
    EXPECT_EQ(capture.Count(LogLevel::Error, "English.json' key 'B'"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "French.json"), 1);
    // Read once: later lookups log nothing more.
    Localization::Translate("B", SystemLanguage::French);
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
}

TEST_F(LocalizationTest, WithoutAnyTableTheKeyIsShownAndEnglishIsReportedOnce)
{
    LogCapture capture;
    EXPECT_EQ(Localization::Translate("HOLD_TO_DIG", SystemLanguage::French), "HOLD_TO_DIG");
    EXPECT_EQ(Localization::Translate("LEVEL", SystemLanguage::French), "LEVEL");
    // English is the last table in the chain, so its absence is an error. A language without a
    // table is normal and falls back silently.
    EXPECT_EQ(capture.Count(LogLevel::Error, "English.json"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "French.json"), 0);
}

TEST_F(LocalizationTest, ANewAssetFolderIsReadAfresh)
{
    WriteTable("English", R"({"A": "old"})");
    EXPECT_EQ(Localization::Translate("A", SystemLanguage::English), "old");
    const std::filesystem::path other = m_Folder / "other";
    std::filesystem::create_directories(other / Localization::kTableFolder);
    std::ofstream(other / Localization::kTableFolder / "English.json") << R"({"A": "new"})";
    // The key is the same in both folders, so a table kept from the old folder would still answer
    // "old".
    Paths::SetAssetFolder(other);
    EXPECT_EQ(Localization::Translate("A", SystemLanguage::English), "new");
}

TEST_F(LocalizationTest, TheShippedTablesTranslateTheSameKeys)
{
    const std::filesystem::path assets = std::filesystem::path(CHISELRUN_SOURCE_DIR) / "assets";
    Paths::SetAssetFolder(assets);
    LogCapture capture;
    // The file is parsed here directly, so the list of keys does not depend on the class under
    // test.
    std::ifstream file(assets / Localization::kTableFolder / "English.json");
    const nlohmann::json english = nlohmann::json::parse(file);
    ASSERT_TRUE(english.is_object());
    for (const auto& [key, value] : english.items())
    {
        EXPECT_TRUE(Localization::HasTranslation(key, SystemLanguage::French)) << key;
        // A French entry that merely repeats its key would pass the check above but fails here.
        EXPECT_NE(Localization::Translate(key, SystemLanguage::French), key);
    }
    // These keys are named outright because an empty English table would let the loop pass without
    // checking anything.
    for (const char* key : {"HOLD_TO_DIG", "BEST_SCORE", "LEVEL"})
        EXPECT_TRUE(Localization::HasTranslation(key, SystemLanguage::English)) << key;
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

} // namespace
} // namespace engine
