#include "engine/services/Services.h"

#include "engine/core/Log.h"
#include "engine/core/TestReset.h"
#include "engine/core/WholeFile.h"
#include "engine/platform/JsonFiles.h"
#include "engine/services/AnalyticsLog.h"
#include "engine/services/AnalyticsStorage.h"
#include "engine/services/Debugger.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/services/NativeBridge.h"
#include "engine/services/Purchases.h"
#include "engine/services/QelPluginStandIn.h"
#include "engine/services/RemoteConfig.h"
#include "engine/services/ServiceLog.h"
#include "engine/services/StandInPanels.h"

namespace engine
{
namespace
{
using Json = nlohmann::ordered_json;

// Shares its name with the member Services::Options, which hides it inside that class; the members
// therefore write engine::Options to reach this one.
ServicesDef& Options()
{
    static ServicesDef def;
    return def;
}

// Reads one layer's keys into the settings; each error names the file and the key.
class LayerReader
{
public:
    explicit LayerReader(std::string_view file) : m_File(file) {}

    // Writes straight into `settings`, which already holds the lower layers' values. A bad key
    // does not stop the reading: the remaining keys of the file still apply.
    void Read(const Json& document, ServiceSettings& settings) const
    {
        if (!document.is_object())
        {
            Log::Error("services: \"{}\": expected an object; ignoring the file", m_File);
            return;
        }
        ReadInitDelay(document, settings);
        ReadValue(document, "cohort", settings.cohort);
        ReadValue(document, "usesRemoteConfig", settings.usesRemoteConfig);
        ReadItems(document, settings);
        if (const Json* ads = Section(document, "ads"))
            ReadAds(*ads, settings);
        if (const Json* privacy = Section(document, "privacy"))
            ReadPrivacy(*privacy, settings.privacy);
    }

private:
    void Report(std::string_view key, std::string_view expected, const Json& got) const
    {
        Log::Error("services: \"{}\" key \"{}\": expected {}, got {}; keeping the previous value", m_File,
                   key, expected, got.dump());
    }

    // Returns null both for a missing section and for one of the wrong type, but logs just the
    // latter. The pointer refers into `document` and is valid only as long as that is.
    const Json* Section(const Json& document, const char* key) const
    {
        auto it = document.find(key);
        if (it == document.end())
            return nullptr;
        if (!it->is_object())
        {
            Report(key, "an object", *it);
            return nullptr;
        }
        return &*it;
    }

    // Strict about the type: 1 or "true" is reported, not converted.
    void ReadValue(const Json& object, const char* key, bool& out) const
    {
        auto it = object.find(key);
        if (it == object.end())
            return;
        if (it->is_boolean())
            out = it->get<bool>();
        else
            Report(key, "true or false", *it);
    }
    void ReadValue(const Json& object, const char* key, std::string& out) const
    {
        auto it = object.find(key);
        if (it == object.end())
            return;
        if (it->is_string())
            out = it->get<std::string>();
        else
            Report(key, "a string", *it);
    }
    // The constraint limits this overload to floating-point targets, leaving bool and string to
    // the ones above. Whole numbers count as numbers too: 5 and 0 are accepted, -1 is reported.
    template <std::floating_point F> void ReadValue(const Json& object, const char* key, F& out) const
    {
        auto it = object.find(key);
        if (it == object.end())
            return;
        if (it->is_number() && it->get<double>() >= 0)
            out = it->get<F>();
        else
            Report(key, "a number of at least 0", *it);
    }

    // Handled apart from ReadValue because the key also has a text form: "never" empties the
    // optional, 2.5 stores 2.5, and -1 or "soon" is reported. A number in a higher layer overrides
    // a "never" from a lower one.
    void ReadInitDelay(const Json& document, ServiceSettings& settings) const
    {
        auto it = document.find("initDelaySeconds");
        if (it == document.end())
            return;
        if (it->is_string() && it->get<std::string>() == "never")
            settings.initDelaySeconds.reset();
        else if (it->is_number() && it->get<double>() >= 0)
            settings.initDelaySeconds = it->get<double>();
        else
            Report("initDelaySeconds", "a number of at least 0 or \"never\"", *it);
    }

    // Merges field by field: {"a": 1, "b": 2} from a lower layer and {"b": 3} from this one give
    // {"a": 1, "b": 3}. The merge is one level deep, so a field that is itself an object is
    // replaced whole.
    void ReadItems(const Json& document, ServiceSettings& settings) const
    {
        const Json* items = Section(document, "items");
        if (!items)
            return;
        for (const auto& [name, item] : items->items())
        {
            if (!item.is_object())
            {
                Report("items/" + name, "an object of fields", item);
                continue;
            }
            nlohmann::json& target = settings.items[name];
            // operator[] creates a missing entry as null. Turning it into an object here makes an
            // item without fields end up as {} and not as null.
            if (!target.is_object())
                target = nlohmann::json::object();
            for (const auto& [field, value] : item.items())
                target[field] = value;
        }
    }

    void ReadAds(const Json& ads, ServiceSettings& settings) const
    {
        for (std::size_t i = 0; i < settings.adsAvailable.size(); ++i)
        {
            // The array index is taken as the AdKind value, and the kind's name is the key looked
            // up in the file.
            const std::string key(AdKindName(static_cast<AdKind>(i)));
            ReadValue(ads, key.c_str(), settings.adsAvailable[i]);
        }
        ReadValue(ads, "seconds", settings.adSeconds);
        ReadValue(ads, "windowSeconds", settings.adWindowSeconds);
        ReadValue(ads, "bannerHeight", settings.bannerHeight);
        ReadValue(ads, "impressionRevenue", settings.impressionRevenue);
    }

    void ReadPrivacy(const Json& privacy, PrivacyState& out) const
    {
        ReadValue(privacy, "adsConsent", out.adsConsent);
        ReadValue(privacy, "analyticsConsent", out.analyticsConsent);
        ReadValue(privacy, "doNotSell", out.doNotSell);
        ReadValue(privacy, "embargoCountry", out.embargoCountry);
        ReadValue(privacy, "analyticsEnforcement", out.analyticsEnforcement);
        ReadValue(privacy, "countryCode", out.countryCode);
        // Starts from the current value's name, so that with the key missing or not a string the
        // parse below sees that name again and not an empty text.
        std::string tracking(TrackingAuthorizationName(out.tracking));
        ReadValue(privacy, "tracking", tracking);
        if (!ParseTrackingAuthorization(tracking, out.tracking))
            Report("privacy/tracking", "NotDetermined, Restricted, Denied or Authorized", Json(tracking));
    }

    std::string m_File;
};

// The path is used as given, outside the asset and data roots that the other two files are read
// from. The size is checked before the whole file is read into memory.
std::optional<Json> ReadDiskFile(const std::string& path)
{
    if (!JsonFileWithinSize("services", path, kMaxConfigJsonBytes))
        return std::nullopt;
    const std::optional<std::string> text = ReadWholeFile(path);
    if (!text)
    {
        Log::Error("services: cannot read the remote configuration file \"{}\"; ignoring it", path);
        return std::nullopt;
    }
    return ParseJson(*text, path);
}
} // namespace

void Services::Configure(ServicesDef def)
{
    engine::Options() = std::move(def);
}

const ServicesDef& Services::Options()
{
    return engine::Options();
}

ServiceSettings Services::ReadSettings()
{
    ServiceSettings settings;
    // When ReadJson yields nothing, the layer is skipped and the settings pass on unchanged.
    if (auto defaults = ReadJson(FileRoot::Assets, kAssetFile, kMaxConfigJsonBytes))
        LayerReader(kAssetFile).Read(*defaults, settings);
    if (auto local = ReadJson(FileRoot::Data, kDataFile, kMaxConfigJsonBytes))
        LayerReader(kDataFile).Read(*local, settings);
    const ServicesDef& def = Options();
    if (!def.remoteConfigFile.empty())
        if (auto remote = ReadDiskFile(def.remoteConfigFile))
            LayerReader(def.remoteConfigFile).Read(*remote, settings);
    // Tests whether the option is set, not whether it has text, so an empty name overrides a
    // cohort from the files.
    if (def.cohort)
        settings.cohort = *def.cohort;
    for (std::size_t i = 0; i < def.adsAvailable.size(); ++i)
        if (def.adsAvailable[i])
            settings.adsAvailable[i] = *def.adsAvailable[i];
    return settings;
}

// Does not use initDelaySeconds; a caller of Start has to take it from the returned settings.
void Services::Apply(const ServiceSettings& settings)
{
    RemoteConfig::SetCohortName(settings.cohort);
    RemoteConfig::SetItems(settings.items);
    RemoteConfig::SetInUse(settings.usesRemoteConfig);
    Ads::SetBannerHeight(settings.bannerHeight);
    Ads::SetImpressionRevenue(settings.impressionRevenue);
    // The choice is made at this moment, so the panels must be installed before Apply for the
    // longer time to be used. With the default settings that is 5 seconds with panels and 0
    // without.
    for (AdKind kind : {AdKind::Interstitial, AdKind::RewardedVideo})
        Ads::SetDefaultPlay(
            kind, {.seconds = StandInPanels::IsInstalled() ? settings.adWindowSeconds : settings.adSeconds});
    for (std::size_t i = 0; i < settings.adsAvailable.size(); ++i)
        Ads::SetAvailable(static_cast<AdKind>(i), settings.adsAvailable[i]);
    Privacy::Set(settings.privacy);
}

ServiceSettings Services::Start()
{
    MainThreadDispatcher::Install();
    ServiceSettings settings = ReadSettings();
    Apply(settings);
    return settings;
}

void Services::ResetForTests()
{
    engine::Options() = {};
    // Comes before the ads, privacy and debugger resets, so the panels give back their
    // subscriptions and presenter first.
    StandInPanels::Uninstall();
    MainThreadDispatcher::ResetForTests();
    RemoteConfig::ResetForTests();
    AnalyticsLog::ResetForTests();
    AnalyticsStorage::ResetForTests();
    Ads::ResetForTests();
    Privacy::ResetForTests();
    Debugger::ResetForTests();
    // The bridge is reset before the plug-in, whose own reset registers its class with the bridge
    // again.
    NativeBridge::ResetForTests();
    QelPluginStandIn::ResetForTests();
    Purchases::ResetForTests();
    ServiceLog::ResetForTests();
}
ENGINE_REGISTER_TEST_RESET(Engine, Services, &Services::ResetForTests);

} // namespace engine
