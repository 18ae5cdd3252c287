/*
 * Maps the two debug flags to ints in the preferences and keeps no copy of its own, so each read
 * asks the preferences again.
 */
#include "sdk/adnetwork/QelPreferences.h"

#include "engine/platform/Preferences.h"

namespace sdk
{
namespace
{
constexpr int kTrue = 1;
constexpr int kFalse = 0;

bool ReadFlag(const char* key)
{
    return engine::Preferences::GetInt(key, kFalse) == kTrue;
}

void WriteFlag(const char* key, bool value)
{
    engine::Preferences::SetInt(key, value ? kTrue : kFalse);
}
} // namespace

bool QelPreferences::IsTestAdsEnabled()
{
    return ReadFlag(kTestAdsEnabledKey);
}

// Only stores the flag; the running plug-in changes when the caller also calls
// QelSdk::SetTestAdsEnabled.
void QelPreferences::SetTestAdsEnabled(bool enabled)
{
    WriteFlag(kTestAdsEnabledKey, enabled);
}

bool QelPreferences::IsDebugModeEnabled()
{
    return ReadFlag(kDebugModeEnabledKey);
}

void QelPreferences::SetDebugModeEnabled(bool enabled)
{
    WriteFlag(kDebugModeEnabledKey, enabled);
}

} // namespace sdk
