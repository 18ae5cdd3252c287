#pragma once

#include "sdk/adnetwork/QelAdData.h"
#include "sdk/adnetwork/payload/QelTokenRecords.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sdk
{

// What a loaded or closed ad event tells about its ad.
struct QelAdEventData
{
    std::string impressionId = {};
    std::string network = {};
    std::string creativeId = {};
    double cpm = 0;             // loaded: the ad's CPM
    bool rewardGranted = false; // closed
    double durationMs = 0;      // closed: time on screen
};

// The ads half of the statistics payload: load requests and indexes, impression ids, the latest ads of this
// session, the previous session's and the first ones since install, clicks, skips, revenue and purchases.
// Placements are "fs" and "rv". The two ad lists change only while holding their lock; everything else is for
// the main thread. Created once by QelTokenGenerator.
class QelTokenAdsInfo
{
public:
    // Reads the stored lists, revenue and click counts, stores the (empty) list of this session at once so
    // that the next session never reads an older one, and reads the purchases on the main thread.
    QelTokenAdsInfo();

    int LoadRequestCount = 0;
    QelAdsIndex AdLoadedIndex;
    QelImpressionIds AdImpressionIds;

    // The revenue of the placement's latest impression; ignored when not positive.
    void OnImpressionTracked(const std::string& placement, double revenue);
    void OnLoadRequest(const std::string& placement, const std::string& impressionId);
    void OnLoaded(const std::string& placement, const QelAdEventData& ad);
    void OnShown(const std::string& placement);
    void OnClicked(const std::string& placement);
    void OnClosed(const std::string& placement, const QelAdEventData& ad);
    void OnAdReview(const std::string& placement, const std::string& reviewCreativeId);

    // Reads the store's purchases again, on the main thread (at once when called there).
    void RefreshPurchases();

    // Appends the payload's ads entries ("fs_load_index" to "purchase_since_install"), in order.
    void AppendTo(nlohmann::ordered_json& payload) const;

private:
    QelAdData ShownAd(const std::string& placement, const QelAdEventData& ad) const;
    // Under the lock: into the session queue (stored) and the first-session list (stored while it grows).
    void Record(const QelAdData& ad);
    void MergeIntoQueue(const QelAdData& ad);
    void MergeIntoFirstSession(const QelAdData& ad);
    static nlohmann::ordered_json OutputOf(const std::vector<QelAdData>& ads);

    mutable std::mutex m_SyncRoot;
    std::vector<QelAdData> m_FirstSessionAdsList;
    std::deque<QelAdData> m_ActiveSessionAdsQueue;
    nlohmann::ordered_json m_PrevSessionAdsList = nlohmann::ordered_json::array();

    std::string m_FsReviewCreativeId;
    std::string m_RvReviewCreativeId;
    bool m_IsRvSkipped = false;
    // Shared with the refresh queued for the main thread, which may outlive this object.
    std::shared_ptr<std::optional<nlohmann::ordered_json>> m_UserPurchase =
        std::make_shared<std::optional<nlohmann::ordered_json>>();
    QelAdsClick m_AdClick;
    QelAdsCount m_AdClickCount;
    QelAdsAmount m_SessionRevenue;
    QelAdsAmount m_TotalRevenue;
    QelAdsAmount m_LastCpm;
};

} // namespace sdk
