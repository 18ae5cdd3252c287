#pragma once

#include <cstddef>

namespace sdk
{

// Limits, placement codes and stored keys of the ad network's statistics payload.
struct QelTokenConstants
{
    // Ads kept per list, and purchases reported.
    static constexpr std::size_t SESSION_CAPACITY = 20;
    static constexpr int MILLIS_PER_SECOND = 1000;

    // Placement codes: interstitial ("full screen") and rewarded video.
    static constexpr const char* kFs = "fs";
    static constexpr const char* kRv = "rv";

    // Keys of the key-value preferences.
    static constexpr const char* kFirstAdSessionsKey = "first_ad_sessions_key";
    static constexpr const char* kPrevAdSessionKey = "prev_ad_session_key";
    static constexpr const char* kTotalAdsRevenueKey = "total_ads_revenue_key";
    static constexpr const char* kFsClickCountKey = "fs_click_count_key";
    static constexpr const char* kRvClickCountKey = "rv_click_count_key";
    static constexpr const char* kSessionStartDateKey = "session_start_date_key";
    static constexpr const char* kAttributionDataKey = "attribution_data_key";

    // The payload's first key (the runtime's name followed by "_version") and the versions reported: the
    // project's version for both our runtime and the stand-in SDK behind sdk::Corvex.
    static constexpr const char* kEngineVersionKey = "engine_version";
    static constexpr const char* kEngineVersion = "0.1.0";
    static constexpr const char* kCorvexVersion = "0.1.0";
};

} // namespace sdk
