/*
 * Holds the process's single client and forwards the static calls to it, creating it at the first
 * call.
 */
#include "sdk/adnetwork/QelSdk.h"

#include "sdk/adnetwork/QelSdkAndroid.h"

#include <memory>

namespace sdk
{
namespace
{
std::unique_ptr<IQelSdk>& InstancePointer()
{
    // A function-local static is built at first use, so it is ready whatever order other static
    // objects are initialised in.
    static std::unique_ptr<IQelSdk> instance;
    return instance;
}
} // namespace

IQelSdk& QelSdk::Instance()
{
    std::unique_ptr<IQelSdk>& instance = InstancePointer();
    // The pointer is set before a call is forwarded, so the setters that QelSdkBase calls back
    // through QelSdk during Initialize reach this same instance.
    if (!instance)
        instance = std::make_unique<QelSdkAndroid>();
    return *instance;
}

void QelSdk::Initialize()
{
    Instance().Initialize();
}

bool QelSdk::IsSdkInitialized()
{
    return Instance().IsInitialized();
}

void QelSdk::SetHasUserConsent(bool hasUserConsent)
{
    Instance().SetHasUserConsent(hasUserConsent);
}

void QelSdk::SetDoNotSell(bool doNotSell)
{
    Instance().SetDoNotSell(doNotSell);
}

void QelSdk::SetTestAdsEnabled(bool enabled)
{
    Instance().SetTestAdsEnabled(enabled);
}

void QelSdk::SetDebugModeEnabled(bool enabled)
{
    Instance().SetDebugModeEnabled(enabled);
}

void QelSdk::SetExtraParameter(const std::string& key, const std::string& value)
{
    Instance().SetExtraParameter(key, value);
}

void QelSdk::SetExtraParameters(const std::string& json)
{
    Instance().SetExtraParameters(json);
}

std::string QelSdk::LogSdkDebugInfo()
{
    return Instance().LogSdkDebugInfo();
}

void QelSdk::ResetForTests()
{
    InstancePointer().reset();
    // The class handle is static and lives outside the instance, so it needs its own reset.
    QelSdkAndroid::ResetForTests();
}

} // namespace sdk
