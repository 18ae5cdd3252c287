/*
 * Turns the client interface into calls by method name on the plug-in's class. Each call asks
 * PluginClass for the shared handle, which the first one tries to create, and then goes through
 * OnPlugin, which supplies the fallback and stops standard exceptions. Callers therefore get a
 * plain result whether or not the plug-in is there.
 */
#include "sdk/adnetwork/QelSdkAndroid.h"

#include "engine/services/NativeBridge.h"

#include <optional>

namespace sdk
{
namespace
{
struct PluginHandle
{
    // Kept apart from nativeClass so that a failed creation can be told from one not yet tried.
    bool attempted = false;
    std::optional<engine::NativeClass> nativeClass;
};

PluginHandle& Handle()
{
    static PluginHandle handle;
    return handle;
}

// Runs `call` on the class handle; `fallback` without a handle or when the call throws (logged).
template <typename Result, typename Call>
Result OnPlugin(const engine::NativeClass* plugin, Result fallback, Call call)
{
    if (!plugin)
        return fallback;
    try
    {
        return call(*plugin);
    }
    catch (const std::exception& error)
    {
        QelSdkBase::LogError(error);
        return fallback;
    }
}

void CallPlugin(const engine::NativeClass* plugin, std::string_view method, const engine::NativeArgs& args)
{
    // The true and false only give OnPlugin a result type; the result is dropped, so a call that
    // throws shows only in the log.
    OnPlugin(plugin, false,
             [&](const engine::NativeClass& nativeClass)
             {
                 nativeClass.CallStatic(method, args);
                 return true;
             });
}
} // namespace

const engine::NativeClass* QelSdkAndroid::PluginClass()
{
    PluginHandle& handle = Handle();
    if (!handle.attempted)
    {
        // Set before the attempt, so a throw still counts and later calls neither retry nor log
        // again.
        handle.attempted = true;
        try
        {
            handle.nativeClass.emplace(kPluginClassName);
        }
        catch (const std::exception& error)
        {
            LogError(error);
        }
    }
    return handle.nativeClass ? &*handle.nativeClass : nullptr;
}

bool QelSdkAndroid::IsInitialized()
{
    // Asks the plug-in itself; whether QelSdkBase::Initialize has run plays no part in the answer.
    return OnPlugin(PluginClass(), false,
                    [](const engine::NativeClass& plugin) { return plugin.CallStaticBool("isInitialized"); });
}

void QelSdkAndroid::SetHasUserConsent(bool hasUserConsent)
{
    CallPlugin(PluginClass(), "setHasUserConsent", {hasUserConsent});
}

void QelSdkAndroid::SetDoNotSell(bool doNotSell)
{
    CallPlugin(PluginClass(), "setDoNotSell", {doNotSell});
}

void QelSdkAndroid::SetDebugModeEnabled(bool enabled)
{
    CallPlugin(PluginClass(), "setVerboseLogging", {enabled});
    // A second plug-in call with its own error handling, so it is still made when
    // setVerboseLogging threw.
    if (enabled)
        SetExtraParameter(kDiagnosticSamplingKey, kFullSampling);
}

void QelSdkAndroid::SetExtraParameter(const std::string& key, const std::string& value)
{
    CallPlugin(PluginClass(), "setExtraParameter", {key, value});
}

void QelSdkAndroid::SetExtraParameters(const std::string& json)
{
    CallPlugin(PluginClass(), "setExtraParameters", {json});
}

void QelSdkAndroid::SetTestAdsEnabled(bool enabled)
{
    CallPlugin(PluginClass(), "setTestMode", {enabled});
}

std::string QelSdkAndroid::LogSdkDebugInfo()
{
    return OnPlugin(PluginClass(), std::string(),
                    [](const engine::NativeClass& plugin)
                    { return plugin.CallStaticString("logSdkDebugInfo"); });
}

void QelSdkAndroid::ResetForTests()
{
    // Pointers from PluginClass point into this handle, so none may be kept across a reset.
    Handle() = {};
}

} // namespace sdk
