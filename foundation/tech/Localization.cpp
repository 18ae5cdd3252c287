/*
 * Chooses one table of the localisation pool by language code and looks text keys up in it. Awake
 * obtains the pool, settles deviceLanguage and turns it into m_LanguageIndex, which the
 * one-argument GetTranslation then uses. The two-argument overload finds its table by name on each
 * call and leaves that selection alone. The index is tied to the pool it was computed from, and
 * SetPool does not recompute it, so a selection has to follow a change of pool.
 */
#include "foundation/tech/Localization.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"

namespace TavrinPackages::Tool
{

ENGINE_REGISTER_TYPE(Localization, "TavrinPackages.Tool.Localization")
{
    type.Field("poolPath", &Localization::poolPath)
        .Field("forcedLanguage", &Localization::forcedLanguage)
        .Field("deviceLanguage", &Localization::deviceLanguage);
}

void Localization::FindInstance()
{
    if (!s_Instance.Get())
        s_Instance = engine::Runtime::FindObjectOfType<Localization>();
}

void Localization::Awake()
{
    // FindInstance may have made this object the instance before it woke, so finding s_Instance
    // set is not enough to call this one a duplicate.
    if (!s_Instance.Get())
        s_Instance = this;
    else if (s_Instance.Get() != this)
        engine::Runtime::Destroy(&GetGameObject());
    // A pool handed over through SetPool before waking is kept, and poolPath is then not loaded.
    if (!m_ActualPool && !poolPath.empty())
        m_ActualPool = engine::Resources::LoadRecord<LocalizationPool>(poolPath);
    // Must come before SelectLanguage, which searches for the code held in deviceLanguage.
    InitializeLanguage();
    SelectLanguage();
    engine::Runtime::DontDestroyOnLoad(GetGameObject());
}

std::string Localization::LanguageCode(engine::SystemLanguage language)
{
    using engine::SystemLanguage;
    switch (language)
    {
    case SystemLanguage::Chinese:
        return "ZH-CN";
    case SystemLanguage::Thai:
        return "ZH-TW";
    case SystemLanguage::French:
        return "FR";
    case SystemLanguage::German:
        return "DE";
    case SystemLanguage::Italian:
        return "IT";
    case SystemLanguage::Japanese:
        return "JA";
    case SystemLanguage::Portuguese:
        return "PT";
    case SystemLanguage::Russian:
        return "RU";
    case SystemLanguage::Spanish:
        return "ES";
    default:
        return std::string(kEnglish);
    }
}

// Overwrites deviceLanguage on both branches, so neither an authored value nor one from
// SetDeviceLanguage survives a call.
void Localization::InitializeLanguage()
{
    if (engine::SystemInfo::IsDebugBuild() && !forcedLanguage.empty())
        deviceLanguage = forcedLanguage;
    else
        deviceLanguage = LanguageCode(engine::SystemInfo::SystemLanguage());
}

// Unlike InitializeLanguage, this does not ask for a debug build before using forcedLanguage. It
// leaves m_LanguageIndex as it was.
std::string Localization::InitializeSystemLanguage()
{
    if (!forcedLanguage.empty())
        return forcedLanguage;
    deviceLanguage = LanguageCode(engine::SystemInfo::SystemLanguage());
    return deviceLanguage;
}

// The pool must be set; SelectLanguage checks that before calling. If a code occurs twice, the
// first included table wins.
int Localization::FindIncluded(std::string_view language) const
{
    const std::vector<LocalizationDictionaries>& tables = m_ActualPool->localizationDictionaries;
    for (std::size_t i = 0; i < tables.size(); ++i)
        if (tables[i].language == language && tables[i].isIncluded)
            return static_cast<int>(i);
    return -1;
}

// Turns deviceLanguage into m_LanguageIndex, or -1 when nothing fits. For example, with "FR"
// present but not included, the first search gives -1, deviceLanguage becomes "EN", and the second
// search gives the index of the English table if that one is included.
void Localization::SelectLanguage()
{
    if (!m_ActualPool)
    {
        m_LanguageIndex = -1;
        engine::Log::Error("{}", kNoPool);
        return;
    }
    m_LanguageIndex = FindIncluded(deviceLanguage);
    if (m_LanguageIndex != -1)
        return;
    // English was what the first search looked for, so searching again could not succeed.
    if (deviceLanguage == kEnglish)
    {
        engine::Log::Error("{}", kEnglishMissing);
        return;
    }
    // The fallback replaces the requested code, so deviceLanguage names the table in use and the
    // original request is not kept.
    deviceLanguage = std::string(kEnglish);
    m_LanguageIndex = FindIncluded(deviceLanguage);
    if (m_LanguageIndex != -1)
        engine::Log::Info("{}", kSwitchedToEnglish);
    else
        engine::Log::Error("{}", kEnglishMissing);
}

// While forcedLanguage is set, the next one-argument GetTranslation works out deviceLanguage
// again, so the language given here lasts only until then.
void Localization::SetDeviceLanguage(std::string language)
{
    deviceLanguage = std::move(language);
    SelectLanguage();
}

void Localization::SetDeviceLanguage(engine::SystemLanguage language)
{
    SetDeviceLanguage(LanguageCode(language));
}

// Rebuilds the list from nothing, so repeated calls do not pile up keys; without a pool or tables
// it ends up empty. The first table is used whether or not it is included.
void Localization::GenerateKeyArray()
{
    m_DictionnaryKeys.clear();
    if (!m_ActualPool || m_ActualPool->localizationDictionaries.empty())
        return;
    for (const SerializableDictionnary& entry : m_ActualPool->localizationDictionaries.front().dictionaries)
        m_DictionnaryKeys.push_back(entry.key);
}

// The pointer leads into the table and is valid only as long as the table is. Null means the key
// is absent, which keeps that case apart from an entry whose text is empty. The first of duplicate
// keys wins.
const std::string* Localization::Find(const LocalizationDictionaries& table, std::string_view key)
{
    for (const SerializableDictionnary& entry : table.dictionaries)
        if (entry.key == key)
            return &entry.value;
    return nullptr;
}

const LocalizationDictionaries* Localization::FindTable(std::string_view language) const
{
    if (!m_ActualPool)
        return nullptr;
    for (const LocalizationDictionaries& table : m_ActualPool->localizationDictionaries)
        if (table.language == language)
            return &table;
    return nullptr;
}

std::string Localization::GetTranslation(std::string_view key)
{
    // An unset index triggers a new selection, so a pool supplied after a failed one is picked up
    // by the next lookup. With forcedLanguage set, the selection is redone on each call.
    if (m_LanguageIndex == -1 || !forcedLanguage.empty())
    {
        InitializeLanguage();
        SelectLanguage();
    }
    if (m_LanguageIndex == -1)
        return {};
    const LocalizationDictionaries& table =
        m_ActualPool->localizationDictionaries[static_cast<std::size_t>(m_LanguageIndex)];
    if (const std::string* value = Find(table, key))
        return *value;
    engine::Log::Warning("Key {} not founded", key);
    return {};
}

std::string Localization::GetTranslation(std::string_view key, std::string_view language) const
{
    const LocalizationDictionaries* table = FindTable(language);
    if (!table)
    {
        engine::Log::Warning("Language {} not founded switch to English", language);
        table = FindTable(kEnglish);
        if (!table)
        {
            engine::Log::Error("English not found");
            return {};
        }
    }
    if (const std::string* value = Find(*table, key))
        return *value;
    // Names the table actually searched: if "IT" has no table and the key is missing from the
    // fallback too, the warning says "EN".
    engine::Log::Warning("Key {} not founded for language {}", key, table->language);
    return {};
}

} // namespace TavrinPackages::Tool
