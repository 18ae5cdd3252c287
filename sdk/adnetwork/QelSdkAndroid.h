#pragma once

#include "sdk/adnetwork/IQelSdk.h"
#include "sdk/adnetwork/QelSdkBase.h"

namespace engine
{
class NativeClass;
}

namespace sdk
{

// The ad network client over the plug-in's platform class, reached by name through engine::NativeBridge.
// The class handle is created once, at the first call that needs it; when that fails (no plug-in) the error
// is logged once and every call does nothing (false or empty results). A call that throws logs
// "[QelSdk]: <error>" and gives false or nothing. Main thread only.
class QelSdkAndroid : public QelSdkBase, public IQelSdk
{
public:
    // The platform class the plug-in names.
    static constexpr const char* kPluginClassName = "qel.ads.QelPlugin";
    static constexpr const char* kDiagnosticSamplingKey = "diagnostic_sampling_percentage";
    static constexpr const char* kFullSampling = "100";

    void Initialize() override { QelSdkBase::Initialize(); }
    bool IsInitialized() override;
    void SetHasUserConsent(bool hasUserConsent) override;
    void SetDoNotSell(bool doNotSell) override;
    // Sets the plug-in's verbose logging; when `enabled`, also samples every diagnostic, even without the
    // class handle.
    void SetDebugModeEnabled(bool enabled) override;
    void SetExtraParameter(const std::string& key, const std::string& value) override;
    void SetExtraParameters(const std::string& json) override;
    void SetTestAdsEnabled(bool enabled) override;
    std::string LogSdkDebugInfo() override;

    // Forgets the class handle (a new process creates it again).
    static void ResetForTests();

private:
    // The class handle; null when it could not be created.
    static const engine::NativeClass* PluginClass();
};

} // namespace sdk
