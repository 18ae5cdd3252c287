#pragma once

#include <string>

namespace sdk
{

// What the in-house ad network's client offers on every platform. Main thread only.
class IQelSdk
{
public:
    virtual ~IQelSdk() = default;

    // Once per process: starts the statistics payload and applies the stored debug flags.
    virtual void Initialize() = 0;
    // Whether the plug-in reports itself initialised; false without the plug-in.
    virtual bool IsInitialized() = 0;
    virtual void SetHasUserConsent(bool hasUserConsent) = 0;
    virtual void SetDoNotSell(bool doNotSell) = 0;
    // Verbose logging; when enabled also samples every diagnostic ("diagnostic_sampling_percentage" 100).
    virtual void SetDebugModeEnabled(bool enabled) = 0;
    virtual void SetExtraParameter(const std::string& key, const std::string& value) = 0;
    // The statistics payload as JSON text.
    virtual void SetExtraParameters(const std::string& json) = 0;
    virtual void SetTestAdsEnabled(bool enabled) = 0;
    // The plug-in's debug text; empty without the plug-in.
    virtual std::string LogSdkDebugInfo() = 0;
};

} // namespace sdk
