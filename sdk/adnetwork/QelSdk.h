#pragma once

#include "sdk/adnetwork/IQelSdk.h"

#include <string>

namespace sdk
{

// The game's door to the in-house ad network's plug-in: each call forwards to Instance(), created once per
// process as a QelSdkAndroid (on this desktop build its plug-in is engine::QelPluginStandIn). The SDK's
// mediation layer (QelMediationAdapter) configures and initialises it when the SDK initialises; the
// debugger page QelDebuggerScreen reads and changes its debug flags. Main thread only.
class QelSdk
{
public:
    static constexpr const char* kVersion = "1.0.2";

    static std::string PluginVersion() { return kVersion; }
    static IQelSdk& Instance();

    static void Initialize();
    static bool IsSdkInitialized();
    static void SetHasUserConsent(bool hasUserConsent);
    static void SetDoNotSell(bool doNotSell);
    static void SetTestAdsEnabled(bool enabled);
    static void SetDebugModeEnabled(bool enabled);
    static void SetExtraParameter(const std::string& key, const std::string& value);
    static void SetExtraParameters(const std::string& json);
    // The plug-in's debug text; empty without the plug-in.
    static std::string LogSdkDebugInfo();

    // A new process: the instance (with its generator) and the plug-in's class handle are dropped.
    static void ResetForTests();
};

} // namespace sdk
