#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/platform/SystemInfo.h"
#include "foundation/tech/LocalizationPool.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace TavrinPackages::Tool
{

// The publisher kit's localisation tool: translates text keys into one language chosen at start-up from the
// device's system language, falling back to English ("EN"), by a linear search of the pool's tables.
//
// Data fields: "poolPath" (asset path of the LocalizationPool record; stands for the authored pool),
// "forcedLanguage" (honoured only in debug builds), "deviceLanguage" (default "EN").
//
// The first one to wake is the instance and keeps its object across scene loads; a later one destroys its
// own object (at the end of the frame). Missing languages and keys are logged and give "".
class Localization final : public engine::Component
{
    ENGINE_TYPE(Localization, engine::Component)
public:
    static constexpr std::string_view kEnglish = "EN";
    static constexpr std::string_view kNoPool = "NO LOCALIZATION POOL FOUND";
    static constexpr std::string_view kEnglishMissing = "ENGLISH NOT FOUND IN THE LOCALIZATION POOL";
    static constexpr std::string_view kSwitchedToEnglish = "Language switch to english";

    // The live instance, or null.
    static Localization* Instance() { return s_Instance.Get(); }
    // When there is no instance, the first Localization found in the loaded scenes becomes it.
    static void FindInstance();

    // The translation in the chosen language. With no language table at all, "" after the selection's one
    // logged error.
    std::string GetTranslation(std::string_view key);
    // The translation in `language` (included or not), falling back to the English table; the chosen
    // language is kept.
    std::string GetTranslation(std::string_view key, std::string_view language) const;

    void SetDeviceLanguage(std::string language);
    void SetDeviceLanguage(engine::SystemLanguage language);
    // The code of a system language ("FR", "ZH-TW" ...; "EN" for the rest).
    static std::string LanguageCode(engine::SystemLanguage language);

    // The keys of the first table, in order.
    void GenerateKeyArray();
    // forcedLanguage when set; otherwise the mapped system language, which also becomes deviceLanguage.
    std::string InitializeSystemLanguage();

    void SetPool(std::shared_ptr<const LocalizationPool> pool) { m_ActualPool = std::move(pool); }
    const std::shared_ptr<const LocalizationPool>& ActualPool() const { return m_ActualPool; }
    int LanguageIndex() const { return m_LanguageIndex; }
    const std::vector<std::string>& DictionnaryKeys() const { return m_DictionnaryKeys; }

    std::string poolPath;
    std::string forcedLanguage;
    std::string deviceLanguage = std::string(kEnglish);

protected:
    void Awake() override;

private:
    void InitializeLanguage();
    void SelectLanguage();
    int FindIncluded(std::string_view language) const;
    const LocalizationDictionaries* FindTable(std::string_view language) const;
    static const std::string* Find(const LocalizationDictionaries& table, std::string_view key);

    std::shared_ptr<const LocalizationPool> m_ActualPool;
    std::vector<std::string> m_DictionnaryKeys;
    int m_LanguageIndex = -1;

    static inline engine::Handle<Localization> s_Instance;
};

} // namespace TavrinPackages::Tool
