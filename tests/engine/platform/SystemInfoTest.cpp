/*
 * Checks how the system language is chosen and when a build counts as debug. The language comes
 * from an override if a valid one is set, otherwise from four environment variables read in a
 * fixed order. Locale parsing and the language names are tested on their own first, then the
 * variables, then the override on top of them. Override and debug flag outlive a test, so teardown
 * clears both.
 */
#include "engine/platform/SystemInfo.h"

#include "engine/core/Log.h"
#include "tests/engine/platform/PlatformFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine
{
namespace
{
using testing::ScopedEnvironment;

// The four variables the language is read from, set as each case says (nullopt: unset), restored afterwards.
class LanguageEnvironment
{
public:
    // All four are always given, so a variable from the machine running the tests can't leak into
    // a case. The arguments follow the order in which the variables are consulted.
    LanguageEnvironment(std::optional<std::string> language, std::optional<std::string> lcAll,
                        std::optional<std::string> lcMessages, std::optional<std::string> lang)
        : m_Language("LANGUAGE", language), m_LcAll("LC_ALL", lcAll), m_LcMessages("LC_MESSAGES", lcMessages),
          m_Lang("LANG", lang)
    {
    }

private:
    ScopedEnvironment m_Language;
    ScopedEnvironment m_LcAll;
    ScopedEnvironment m_LcMessages;
    ScopedEnvironment m_Lang;
};

class SystemInfoTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SystemInfo::SetLanguageOverride("");
        SystemInfo::SetDebugBuild(false);
    }
};

TEST_F(SystemInfoTest, LocaleValuesGiveTheirLanguage)
{
    struct Case
    {
        std::string locale;
        SystemLanguage expected;
    };
    // Only the part before the region, encoding or modifier counts, in either case. Different
    // codes may share a language, as nb and nn do. An empty locale means English, while a code
    // that isn't recognised means Unknown.
    const std::vector<Case> cases = {
        {"fr_FR.UTF-8", SystemLanguage::French},
        {"fr-CA", SystemLanguage::French},
        {"FR_fr", SystemLanguage::French},
        {"de_DE", SystemLanguage::German},
        {"es", SystemLanguage::Spanish},
        {"it_IT@euro", SystemLanguage::Italian},
        {"pt_BR.UTF-8", SystemLanguage::Portuguese},
        {"nl_NL", SystemLanguage::Dutch},
        {"ru_RU.KOI8-R", SystemLanguage::Russian},
        {"ja_JP.eucJP", SystemLanguage::Japanese},
        {"zh_TW.UTF-8", SystemLanguage::Chinese},
        {"ko_KR", SystemLanguage::Korean},
        {"en_GB.UTF-8", SystemLanguage::English},
        {"nb_NO", SystemLanguage::Norwegian},
        {"nn_NO", SystemLanguage::Norwegian},
        {"iw_IL", SystemLanguage::Hebrew},
        {"C", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},
        {"", SystemLanguage::English},
        {"xx_YY.UTF-8", SystemLanguage::Unknown},
        {"f", SystemLanguage::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageOfLocale(c.locale), c.expected) << '"' << c.locale << '"';
}

TEST_F(SystemInfoTest, EveryNameParsesBackToItsLanguage)
{
    EXPECT_EQ(SystemLanguageName(SystemLanguage::French), "French");
    EXPECT_EQ(SystemLanguageName(SystemLanguage::Unknown), "Unknown");
    // Walks the enum by number, which needs values without gaps and Vietnamese as the last one. A
    // language added after it would not be checked until this bound moves.
    for (int index = static_cast<int>(SystemLanguage::Unknown) + 1;
         index <= static_cast<int>(SystemLanguage::Vietnamese); ++index)
    {
        SystemLanguage language = static_cast<SystemLanguage>(index);
        std::string_view name = SystemLanguageName(language);
        // A value that has no name of its own would show up here.
        EXPECT_NE(name, "Unknown") << index;
        EXPECT_EQ(ParseSystemLanguage(name), language) << name;
    }
    // Unknown has a name for display, but it can't be chosen by that name.
    EXPECT_EQ(ParseSystemLanguage("Unknown"), std::nullopt);
}

TEST_F(SystemInfoTest, EnvironmentVariablesAreReadInOrder)
{
    struct Case
    {
        std::optional<std::string> language, lcAll, lcMessages, lang;
        SystemLanguage expected;
    };
    const std::optional<std::string> unset;
    // LANGUAGE is a list: "xx:it:fr" skips the unknown xx and gives Italian. An empty variable
    // counts as unset and the search moves on, but "C" is a real answer, so LC_ALL=C gives English
    // even with a French LANG. Unknown results only when a value is present and none is
    // recognised.
    const std::vector<Case> cases = {
        {"de:fr", "fr_FR.UTF-8", "es_ES", "it_IT", SystemLanguage::German},
        {"xx:it:fr", unset, unset, "es_ES", SystemLanguage::Italian},
        {"", "fr_FR.UTF-8", "de_DE", "es_ES", SystemLanguage::French},
        {unset, unset, "de_DE.UTF-8", "es_ES", SystemLanguage::German},
        {unset, "", "", "es_ES.UTF-8", SystemLanguage::Spanish},
        {unset, "C", unset, "fr_FR", SystemLanguage::English},
        {unset, unset, unset, "xx_YY", SystemLanguage::Unknown},
        {unset, unset, unset, unset, SystemLanguage::English},
    };
    for (const Case& c : cases)
    {
        LanguageEnvironment environment(c.language, c.lcAll, c.lcMessages, c.lang);
        EXPECT_EQ(SystemInfo::EnvironmentLanguage(), c.expected)
            << c.language.value_or("-") << ' ' << c.lcAll.value_or("-") << ' ' << c.lcMessages.value_or("-")
            << ' ' << c.lang.value_or("-");
        // No override is set here, so both calls must agree.
        EXPECT_EQ(SystemInfo::SystemLanguage(), c.expected);
    }
}

TEST_F(SystemInfoTest, OverrideAcceptsCodesRegionsAndNames)
{
    // Spanish is not among the cases, so an override that was ignored would show as a mismatch.
    LanguageEnvironment environment(std::nullopt, std::nullopt, std::nullopt, "es_ES.UTF-8");
    struct Case
    {
        std::string name;
        SystemLanguage expected;
    };
    const std::vector<Case> cases = {
        {"fr", SystemLanguage::French},     {"fr_FR", SystemLanguage::French},
        {"French", SystemLanguage::French}, {"fRENCH", SystemLanguage::French},
        {"DE", SystemLanguage::German},     {"Japanese", SystemLanguage::Japanese},
        {"zh_CN", SystemLanguage::Chinese}, {"pt-BR", SystemLanguage::Portuguese},
    };
    // Accepted overrides must not log anything, whatever their spelling.
    LogCapture capture;
    for (const Case& c : cases)
    {
        SystemInfo::SetLanguageOverride(c.name);
        EXPECT_EQ(SystemInfo::SystemLanguage(), c.expected) << c.name;
    }
    EXPECT_EQ(capture.Messages().size(), 0u);

    // An empty name removes the override, and the environment's language shows again.
    SystemInfo::SetLanguageOverride("");
    EXPECT_EQ(SystemInfo::SystemLanguage(), SystemLanguage::Spanish);
}

TEST_F(SystemInfoTest, UnknownOverrideWarnsOnceAndKeepsTheEnvironmentsLanguage)
{
    LanguageEnvironment environment(std::nullopt, std::nullopt, std::nullopt, "es_ES.UTF-8");
    // A valid override goes first so that the result tells two outcomes apart: Spanish means the
    // unknown name cleared it, French would mean the old one stayed.
    SystemInfo::SetLanguageOverride("French");
    LogCapture capture;

    SystemInfo::SetLanguageOverride("Klingon");

    EXPECT_EQ(SystemInfo::SystemLanguage(), SystemLanguage::Spanish);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    EXPECT_EQ(capture.Count(LogLevel::Warning, "\"Klingon\""), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(SystemInfoTest, DebugBuildComesFromTheBuildOrTheApp)
{
#ifdef CHISELRUN_DEBUG_BUILD
    constexpr bool kCompiledAsDebug = true;
#else
    constexpr bool kCompiledAsDebug = false;
#endif
    // Expects the compiled value before the app has set anything.
    EXPECT_EQ(SystemInfo::IsDebugBuild(), kCompiledAsDebug);
    SystemInfo::SetDebugBuild(true);
    EXPECT_TRUE(SystemInfo::IsDebugBuild());
    // The flag can only add to the build's own setting: in a debug build, false still leaves the
    // answer true.
    SystemInfo::SetDebugBuild(false);
    EXPECT_EQ(SystemInfo::IsDebugBuild(), kCompiledAsDebug);
}

} // namespace
} // namespace engine
