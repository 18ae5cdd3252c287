#pragma once

namespace sdk
{

// The in-house ad network's two debug flags, kept across launches in the key-value preferences as the ints
// 1 (true) and 0 (false): "qel_test_ads_enabled" and "qel_debug_mode_enabled". An absent key, or any other
// value, reads as false. Main thread only.
class QelPreferences
{
public:
    static constexpr const char* kTestAdsEnabledKey = "qel_test_ads_enabled";
    static constexpr const char* kDebugModeEnabledKey = "qel_debug_mode_enabled";

    static bool IsTestAdsEnabled();
    static void SetTestAdsEnabled(bool enabled);
    static bool IsDebugModeEnabled();
    static void SetDebugModeEnabled(bool enabled);
};

} // namespace sdk
