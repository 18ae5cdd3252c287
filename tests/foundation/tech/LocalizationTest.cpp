/*
 * Checks how the localization tool chooses a language table, looks up keys, and feeds translators
 * on scene objects. Tests build a pool of tables in memory and wake a tool with it through Woken,
 * which sets the device language first because the choice is made on waking. The device language
 * is turned into a table code, the included table with that code is chosen, and English is the
 * fallback; with neither, the index stays at -1 and lookups give an empty text. The tool is a
 * single instance, so a second one marks itself for destruction while the first is alive.
 */
#include "foundation/tech/Localization.h"

#include "engine/core/AssetSource.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/platform/SystemInfo.h"
#include "foundation/tech/Translator.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace foundation::testing
{

// A text component standing in for the UI's.
class FakeText final : public engine::Component
{
    ENGINE_TYPE(FakeText, engine::Component)
public:
    std::string text;
};
// A second text type on the same object lets the translator test show that one translator fills
// more than one registered kind.
class OtherFakeText final : public engine::Component
{
    ENGINE_TYPE(OtherFakeText, engine::Component)
public:
    std::string text;
};
ENGINE_REGISTER_TYPE(FakeText, "tests.localization.FakeText") {}
ENGINE_REGISTER_TYPE(OtherFakeText, "tests.localization.OtherFakeText") {}

namespace
{
using engine::LogCapture;
using engine::LogLevel;
using engine::SystemLanguage;
using namespace TavrinPackages::Tool;

// Entries are a vector of pairs and not a map, so a test can repeat a key and rely on the order.
LocalizationDictionaries Table(std::string language, std::vector<std::pair<std::string, std::string>> entries,
                               bool included = true)
{
    LocalizationDictionaries table;
    table.language = std::move(language);
    table.isIncluded = included;
    for (auto& [key, value] : entries)
    {
        SerializableDictionnary entry;
        entry.key = key;
        entry.value = value;
        table.dictionaries.push_back(entry);
    }
    return table;
}

std::shared_ptr<const LocalizationPool> Pool(std::vector<LocalizationDictionaries> tables)
{
    auto pool = std::make_shared<LocalizationPool>();
    pool->localizationDictionaries = std::move(tables);
    return pool;
}

class LocalizationTest : public engine::testing::RuntimeFixture
{
protected:
    void TearDown() override
    {
        // The language override, text kinds, assets and cached records are set through static
        // calls and would outlive the test, so they are reset here before the base fixture shuts
        // down.
        engine::SystemInfo::SetLanguageOverride("");
        Translator::ClearTextKindsForTests();
        engine::AssetSource::InstallMemory({});
        engine::Resources::ClearRecords();
        RuntimeFixture::TearDown();
    }
    // A tool that wakes with `pool` on a device in `language`.
    static Localization& Woken(std::shared_ptr<const LocalizationPool> pool, std::string_view language = "en")
    {
        engine::SystemInfo::SetLanguageOverride(language);
        engine::GameObject& object = engine::GameObject::Create("Localization");
        // Adding the component to an active object would wake it before it has a pool. The object
        // is switched off, given the component and the pool, and then switched on, which wakes the
        // tool with its data in place.
        object.SetActive(false);
        auto* localization = object.AddComponent<Localization>();
        localization->SetPool(std::move(pool));
        object.SetActive(true);
        return *localization;
    }
    static std::string LanguageChosen(const Localization& localization)
    {
        // An index of -1 means that no table was chosen; without this check the cast would turn it
        // into a huge index.
        if (localization.LanguageIndex() < 0)
            return "none";
        return localization.ActualPool()
            ->localizationDictionaries[static_cast<std::size_t>(localization.LanguageIndex())]
            .language;
    }
};

TEST_F(LocalizationTest, SystemLanguagesMapToTheKitsCodes)
{
    const std::vector<std::pair<SystemLanguage, std::string>> cases = {
        {SystemLanguage::Chinese, "ZH-CN"}, {SystemLanguage::Thai, "ZH-TW"}, {SystemLanguage::French, "FR"},
        {SystemLanguage::German, "DE"},     {SystemLanguage::Italian, "IT"}, {SystemLanguage::Japanese, "JA"},
        {SystemLanguage::Portuguese, "PT"}, {SystemLanguage::Russian, "RU"}, {SystemLanguage::Spanish, "ES"},
        {SystemLanguage::English, "EN"},    {SystemLanguage::Korean, "EN"},  {SystemLanguage::Unknown, "EN"}};
    for (const auto& [language, code] : cases)
        EXPECT_EQ(Localization::LanguageCode(language), code) << engine::SystemLanguageName(language);
}

TEST_F(LocalizationTest, TheDevicesLanguageIsChosenWhenItsTableIsIncluded)
{
    Localization& localization =
        Woken(Pool({Table("EN", {{"hi", "Hello"}}), Table("ZH-TW", {{"hi", "Ni hao"}})}), "th");
    EXPECT_EQ(localization.deviceLanguage, "ZH-TW");
    EXPECT_EQ(LanguageChosen(localization), "ZH-TW");
    EXPECT_EQ(localization.GetTranslation("hi"), "Ni hao");
    EXPECT_EQ(Localization::Instance(), &localization);
}

TEST_F(LocalizationTest, ATableThatIsNotIncludedFallsBackToEnglish)
{
    LogCapture capture;
    Localization& localization =
        Woken(Pool({Table("FR", {{"hi", "Salut"}}, false), Table("EN", {{"hi", "Hello"}})}), "fr");
    // The French table is in the pool but not included, so it is passed over, and deviceLanguage
    // is rewritten to the language really in use.
    EXPECT_EQ(capture.Count(LogLevel::Info, "Language switch to english"), 1);
    EXPECT_EQ(localization.deviceLanguage, "EN");
    EXPECT_EQ(localization.GetTranslation("hi"), "Hello");
}

TEST_F(LocalizationTest, WithoutEnglishNorTheDevicesLanguageNothingIsChosen)
{
    // "de" fails first on its own table and then on English, while "en" looks for the missing
    // English table from the start; both must end in one error and no choice.
    for (std::string_view device : {"de", "en"})
    {
        SCOPED_TRACE(device);
        LogCapture capture;
        Localization& localization = Woken(Pool({Table("FR", {{"hi", "Salut"}})}), device);
        EXPECT_EQ(capture.Count(LogLevel::Error, "ENGLISH NOT FOUND IN THE LOCALIZATION POOL"), 1);
        EXPECT_EQ(localization.LanguageIndex(), -1);
        // Drops the error logged on waking, so that the count below covers the lookup alone.
        capture.Clear();
        EXPECT_EQ(localization.GetTranslation("hi"), "");
        EXPECT_EQ(capture.Count(LogLevel::Error), 1) << "one error per lookup, never an index of -1";
        // The tool must be gone before the next round, or the new one would find a living instance
        // and mark itself for destruction. The destruction takes effect as the frame runs.
        engine::Runtime::Destroy(&localization.GetGameObject());
        RunFrames(1);
    }
}

TEST_F(LocalizationTest, WithoutAPoolLookupsGiveTheEmptyTextAndOneError)
{
    LogCapture capture;
    Localization& localization = Woken(nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error, "NO LOCALIZATION POOL FOUND"), 1);
    capture.Clear();
    EXPECT_EQ(localization.GetTranslation("hi"), "");
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    // A lookup that names a language also has to cope with a missing pool.
    EXPECT_EQ(localization.GetTranslation("hi", "FR"), "");
}

TEST_F(LocalizationTest, LookupsSearchInOrderAndNameWhatIsMissing)
{
    // "hi" appears twice in the English table, and the first entry is the one returned; the French
    // table is left out of the automatic choice.
    Localization& localization = Woken(
        Pool({Table("EN", {{"hi", "Hello"}, {"hi", "Hi again"}}), Table("FR", {{"hi", "Salut"}}, false)}));
    EXPECT_EQ(localization.GetTranslation("hi"), "Hello");

    LogCapture capture;
    EXPECT_EQ(localization.GetTranslation("bye"), "");
    EXPECT_EQ(capture.Count(LogLevel::Warning, "Key bye not founded"), 1);
    EXPECT_EQ(localization.GetTranslation("hi", "FR"), "Salut") << "a given language ignores isIncluded";
    // An unknown language falls back to the English table, with a warning, instead of giving an
    // empty text.
    EXPECT_EQ(localization.GetTranslation("hi", "XX"), "Hello");
    EXPECT_EQ(capture.Count(LogLevel::Warning, "Language XX not founded switch to English"), 1);
    EXPECT_EQ(localization.GetTranslation("bye", "XX"), "");
    // The warning names EN, the table that was really searched, and not the XX that was asked for.
    EXPECT_EQ(capture.Count(LogLevel::Warning, "Key bye not founded for language EN"), 1);
    // Lookups with a given language are one-off and leave the tool's own choice alone.
    EXPECT_EQ(LanguageChosen(localization), "EN");
}

TEST_F(LocalizationTest, AGivenLanguageWithoutEnglishLogsEnglishNotFound)
{
    Localization& localization = Woken(Pool({Table("FR", {{"hi", "Salut"}})}), "fr");
    LogCapture capture;
    // French is the chosen language here, yet it is not used as a substitute: an unknown language
    // falls back to English, and without that table the lookup gives an empty text.
    EXPECT_EQ(localization.GetTranslation("hi", "XX"), "");
    EXPECT_EQ(capture.Count(LogLevel::Error, "English not found"), 1);
}

TEST_F(LocalizationTest, SettingTheDeviceLanguageChoosesAgain)
{
    Localization& localization =
        Woken(Pool({Table("EN", {{"hi", "Hello"}}), Table("FR", {{"hi", "Salut"}})}));
    // Both overloads choose the table again at once, one from the system language and one from a
    // table code; no frame has to run.
    localization.SetDeviceLanguage(SystemLanguage::French);
    EXPECT_EQ(localization.GetTranslation("hi"), "Salut");
    localization.SetDeviceLanguage("EN");
    EXPECT_EQ(localization.GetTranslation("hi"), "Hello");
}

TEST_F(LocalizationTest, GenerateKeyArrayListsTheFirstTablesKeys)
{
    Localization& localization =
        Woken(Pool({Table("EN", {{"a", "A"}, {"b", "B"}}), Table("FR", {{"c", "C"}})}));
    localization.GenerateKeyArray();
    // Only the first table is read, so "c" from the French table does not appear.
    EXPECT_EQ(localization.DictionnaryKeys(), (std::vector<std::string>{"a", "b"}));
    // The first tool is still alive, so this one is marked for destruction, but no frame runs
    // before the test ends and it can still be used. An empty pool has no first table and must
    // give no keys.
    Localization& empty = Woken(Pool({}));
    empty.GenerateKeyArray();
    EXPECT_TRUE(empty.DictionnaryKeys().empty());
}

TEST_F(LocalizationTest, ALaterToolDestroysItselfAndTheInstanceIsAHandle)
{
    Localization& first = Woken(Pool({Table("EN", {})}));
    Localization& second = Woken(Pool({Table("EN", {})}));
    EXPECT_EQ(Localization::Instance(), &first);
    // The second tool is marked but not yet removed, so the reference to it is still valid here.
    EXPECT_TRUE(second.GetGameObject().IsMarkedForDestroy());
    engine::Runtime::Destroy(&first.GetGameObject());
    RunFrames(1);
    // Once its object is gone the instance reads as null instead of pointing at a destroyed tool,
    // which leaves room for a new one.
    EXPECT_EQ(Localization::Instance(), nullptr);
    Woken(Pool({Table("EN", {})}));
    Localization::FindInstance();
    EXPECT_NE(Localization::Instance(), nullptr);
}

TEST_F(LocalizationTest, TranslatorsFillEveryRegisteredTextKindOnTheirObject)
{
    // The translator does not know the text types itself; a registered callback per type casts the
    // component and writes the value.
    Translator::RegisterTextKind(FakeText::StaticType(), [](engine::Component& text, const std::string& value)
                                 { static_cast<FakeText&>(text).text = value; });
    Translator::RegisterTextKind(OtherFakeText::StaticType(),
                                 [](engine::Component& text, const std::string& value)
                                 { static_cast<OtherFakeText&>(text).text = value; });
    Woken(Pool({Table("EN", {{"hi", "Hello"}}), Table("FR", {{"hi", "Salut"}})}));

    engine::GameObject& label = engine::GameObject::Create("Label");
    auto* text = label.AddComponent<FakeText>();
    auto* other = label.AddComponent<OtherFakeText>();
    auto* translator = label.AddComponent<Translator>();
    translator->key = "hi";
    // Adding the translator does not fill the texts yet. They are filled when the frame runs,
    // which leaves time to set the key after AddComponent.
    EXPECT_EQ(text->text, "");
    RunFrames(1);
    EXPECT_EQ(text->text, "Hello");
    EXPECT_EQ(other->text, "Hello");
    // Translating to a given language takes effect at once, without another frame.
    translator->Translate("FR");
    EXPECT_EQ(text->text, "Salut");
}

TEST_F(LocalizationTest, TheAuthoredPoolLoadsWithEnglishAndFrench)
{
    std::ifstream file(std::string(CHISELRUN_SOURCE_DIR) + "/assets/data/Localization/LocalizationPool.json");
    std::stringstream text;
    text << file.rdbuf();
    // The real pool file is read from the source tree and served from memory under its path with
    // the extension, while LoadRecord asks for it without.
    engine::AssetSource::InstallMemory({{"data/Localization/LocalizationPool.json", text.str()}});
    std::shared_ptr<LocalizationPool> pool =
        engine::Resources::LoadRecord<LocalizationPool>("data/Localization/LocalizationPool");
    ASSERT_NE(pool, nullptr);
    Localization& localization = Woken(pool, "fr");
    // Getting French without naming it shows that the authored French table is marked as included;
    // the English text is then asked for by its code.
    EXPECT_EQ(localization.GetTranslation("TAP_TO_PLAY"), "Touchez pour jouer");
    EXPECT_EQ(localization.GetTranslation("VIDEO_NOT_READY", "EN"), "Video not ready yet");
}

} // namespace
} // namespace foundation::testing
