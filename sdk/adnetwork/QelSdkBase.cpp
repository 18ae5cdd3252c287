/*
 * Runs the client's one-time start: the generator first, then the stored debug flags.
 */
#include "sdk/adnetwork/QelSdkBase.h"

#include "engine/core/Log.h"
#include "sdk/adnetwork/QelPreferences.h"
#include "sdk/adnetwork/QelSdk.h"
#include "sdk/adnetwork/payload/QelTokenGenerator.h"

namespace sdk
{

QelSdkBase::QelSdkBase() = default;
// Defined here, where QelTokenGenerator is a complete type, because the unique_ptr has to delete
// it.
QelSdkBase::~QelSdkBase() = default;

void QelSdkBase::Initialize()
{
    if (m_IsInitialized)
        return;
    m_IsInitialized = true;
    try
    {
        m_Generator = std::make_unique<QelTokenGenerator>();
        // If Start throws, the flags below are not applied, but Generator() still returns the
        // object.
        m_Generator->Start();
        ApplyPreferences();
    }
    catch (const std::exception& error)
    {
        LogError(error);
    }
}

void QelSdkBase::LogError(const std::exception& error)
{
    engine::Log::Error("{}: {}", kTag, error.what());
}

void QelSdkBase::ApplyPreferences()
{
    // Goes through QelSdk because this class has no plug-in calls of its own.
    QelSdk::SetTestAdsEnabled(QelPreferences::IsTestAdsEnabled());
    QelSdk::SetDebugModeEnabled(QelPreferences::IsDebugModeEnabled());
}

} // namespace sdk
