/*
 * Gathers what happens to the ads and writes it into the statistics payload. Showing an ad clears
 * its placement's per-ad state, clicks, reviews and tracked revenue then fill it, and closing
 * turns it into a record that is merged by impression id with the one made at loading. Closing
 * also books the revenue and saves the totals and click counts, which the constructor reads back
 * at the next launch together with the ad lists. AppendTo only reads this state.
 */
#include "sdk/adnetwork/payload/QelTokenAdsInfo.h"

#include "engine/core/WallClock.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/services/Privacy.h"
#include "sdk/AnalyticsStorageHelper.h"
#include "sdk/adnetwork/QelStoredJson.h"
#include "sdk/adnetwork/payload/QelTokenConstants.h"
#include "sdk/adnetwork/payload/QelTokenHelper.h"

#include <algorithm>

namespace sdk
{
namespace
{
// Text other than kFs takes the rv branch wherever this is used.
bool IsFs(const std::string& placement)
{
    return placement == QelTokenConstants::kFs;
}

std::string NowText()
{
    return QelTokenHelper::DateText(engine::WallClock::UtcNow());
}

// A template so that it serves both the session deque and the first-session vector; gives end()
// when no ad has the id.
template <typename List> auto FindById(List& ads, const std::string& id)
{
    return std::find_if(ads.begin(), ads.end(), [&](const QelAdData& kept) { return kept.Id == id; });
}

int Flag(bool value)
{
    return value ? 1 : 0;
}
} // namespace

QelTokenAdsInfo::QelTokenAdsInfo()
{
    {
        std::lock_guard lock(m_SyncRoot);
        m_FirstSessionAdsList = QelTokenHelper::GetAdsSession(QelTokenConstants::kFirstAdSessionsKey);
        // Must run before the save below, which empties the same key. Converted to the payload
        // form once, because this list does not change afterwards.
        m_PrevSessionAdsList = OutputOf(QelTokenHelper::GetAdsSession(QelTokenConstants::kPrevAdSessionKey));
        QelTokenHelper::SaveAdsSession(QelTokenConstants::kPrevAdSessionKey, {});
        m_TotalRevenue = QelTokenHelper::GetAdsRevenue();
        m_AdClickCount = {.FsCount = QelTokenHelper::GetAdsCount(QelTokenConstants::kFs),
                          .RvCount = QelTokenHelper::GetAdsCount(QelTokenConstants::kRv)};
    }
    RefreshPurchases();
}

void QelTokenAdsInfo::OnImpressionTracked(const std::string& placement, double revenue)
{
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(revenue > 0))
        return;
    (IsFs(placement) ? m_LastCpm.FsAmount : m_LastCpm.RvAmount) = revenue;
}

void QelTokenAdsInfo::OnLoadRequest(const std::string& placement, const std::string& impressionId)
{
    ++LoadRequestCount;
    // Example: a request for fs with id "a", then one for rv with id "b", leaves the current id
    // "b", the fs id "a" and the rv id "b".
    AdImpressionIds.CurrentAdId = impressionId;
    (IsFs(placement) ? AdImpressionIds.FsId : AdImpressionIds.RvId) = impressionId;
}

void QelTokenAdsInfo::OnLoaded(const std::string& placement, const QelAdEventData& ad)
{
    ++(IsFs(placement) ? AdLoadedIndex.FsIndex : AdLoadedIndex.RvIndex);
    // Click, duration and skip stay unset here, so that the record made at closing can fill them
    // in; Merge would keep a false written now.
    Record({.Id = ad.impressionId,
            .Placement = placement,
            .AdNetwork = ad.network,
            .Cpm = ad.cpm,
            .CreativeId = ad.creativeId,
            .IsShown = false,
            .Date = NowText()});
}

void QelTokenAdsInfo::OnShown(const std::string& placement)
{
    if (IsFs(placement))
    {
        // Keeps the previous ad's click and review id from passing to this one; a review id
        // therefore counts only if it arrives after this call.
        m_AdClick.IsFsClicked = false;
        m_FsReviewCreativeId.clear();
        return;
    }
    m_AdClick.IsRvClicked = false;
    m_IsRvSkipped = false;
    m_RvReviewCreativeId.clear();
}

void QelTokenAdsInfo::OnClicked(const std::string& placement)
{
    if (IsFs(placement))
    {
        m_AdClick.IsFsClicked = true;
        // The new count is stored when an ad of the same placement closes, not here.
        ++m_AdClickCount.FsCount;
        return;
    }
    m_AdClick.IsRvClicked = true;
    ++m_AdClickCount.RvCount;
}

void QelTokenAdsInfo::OnClosed(const std::string& placement, const QelAdEventData& ad)
{
    m_IsRvSkipped = !ad.rewardGranted;
    // Built before the latest revenue is cleared below, because ShownAd takes the CPM from it.
    const QelAdData closed = ShownAd(placement, ad);
    // The latest impression's revenue counts once: a close without a new tracked impression adds nothing.
    double& lastRevenue = IsFs(placement) ? m_LastCpm.FsAmount : m_LastCpm.RvAmount;
    (IsFs(placement) ? m_TotalRevenue.FsAmount : m_TotalRevenue.RvAmount) += lastRevenue;
    (IsFs(placement) ? m_SessionRevenue.FsAmount : m_SessionRevenue.RvAmount) += lastRevenue;
    // Example: with a total of 1.00 and a latest revenue of 0.02, this close makes the total 1.02,
    // and another close without a new impression adds 0.
    lastRevenue = 0;
    {
        std::lock_guard lock(m_SyncRoot);
        MergeIntoQueue(closed);
        MergeIntoFirstSession(closed);
        QelTokenHelper::SaveAdsRevenue(m_TotalRevenue);
        QelTokenHelper::SaveAdsCount(placement,
                                     IsFs(placement) ? m_AdClickCount.FsCount : m_AdClickCount.RvCount);
    }
    // Left outside the locked block because on the main thread the purchases are read at once, and
    // the lock need not be held for that.
    RefreshPurchases();
}

void QelTokenAdsInfo::OnAdReview(const std::string& placement, const std::string& reviewCreativeId)
{
    (IsFs(placement) ? m_FsReviewCreativeId : m_RvReviewCreativeId) = reviewCreativeId;
}

QelAdData QelTokenAdsInfo::ShownAd(const std::string& placement, const QelAdEventData& ad) const
{
    const bool fs = IsFs(placement);
    const double revenue = fs ? m_LastCpm.FsAmount : m_LastCpm.RvAmount;
    // Without a tracked revenue the CPM is none, so a merge has nothing to add to the loaded
    // record. The duration loses its fraction: 12,900 ms becomes 12 seconds.
    return {.Id = ad.impressionId,
            .Placement = placement,
            .AdNetwork = ad.network,
            .Cpm = revenue > 0 ? std::optional<double>(revenue) : std::nullopt,
            .CreativeId = ad.creativeId,
            .ReviewCreativeId = fs ? m_FsReviewCreativeId : m_RvReviewCreativeId,
            .IsShown = true,
            .IsClicked = fs ? m_AdClick.IsFsClicked : m_AdClick.IsRvClicked,
            .Duration = static_cast<int>(ad.durationMs / QelTokenConstants::MILLIS_PER_SECOND),
            .IsSkipped = fs ? false : m_IsRvSkipped,
            .Date = NowText()};
}

void QelTokenAdsInfo::Record(const QelAdData& ad)
{
    // One lock covers both lists, so AppendTo sees the ad in both steps finished or not begun.
    std::lock_guard lock(m_SyncRoot);
    MergeIntoQueue(ad);
    MergeIntoFirstSession(ad);
}

// The caller must hold m_SyncRoot; std::mutex is not recursive, so locking it again in here would
// be an error.
void QelTokenAdsInfo::MergeIntoQueue(const QelAdData& ad)
{
    // A known ad is updated in place and keeps its position in the queue.
    if (auto kept = FindById(m_ActiveSessionAdsQueue, ad.Id); kept != m_ActiveSessionAdsQueue.end())
        kept->Merge(ad);
    else
    {
        // At capacity the oldest ad makes room for the new one. If the dropped ad closes later,
        // its id is no longer found and it is added again at the end.
        if (m_ActiveSessionAdsQueue.size() >= QelTokenConstants::SESSION_CAPACITY)
            m_ActiveSessionAdsQueue.pop_front();
        m_ActiveSessionAdsQueue.push_back(ad);
    }
    // Saved under the previous-session key, so the next launch's constructor finds this session's
    // ads there.
    QelTokenHelper::SaveAdsSession(QelTokenConstants::kPrevAdSessionKey,
                                   {m_ActiveSessionAdsQueue.begin(), m_ActiveSessionAdsQueue.end()});
}

void QelTokenAdsInfo::MergeIntoFirstSession(const QelAdData& ad)
{
    // Unlike the queue, this list never drops an ad: once full it refuses new ids and skips the
    // save, but still updates and saves the ads it holds.
    if (auto kept = FindById(m_FirstSessionAdsList, ad.Id); kept != m_FirstSessionAdsList.end())
        kept->Merge(ad);
    else if (m_FirstSessionAdsList.size() < QelTokenConstants::SESSION_CAPACITY)
        m_FirstSessionAdsList.push_back(ad);
    else
        return;
    QelTokenHelper::SaveAdsSession(QelTokenConstants::kFirstAdSessionsKey, m_FirstSessionAdsList);
}

void QelTokenAdsInfo::RefreshPurchases()
{
    std::weak_ptr<std::optional<nlohmann::ordered_json>> target = m_UserPurchase;
    engine::MainThreadDispatcher::Enqueue(
        [target]
        {
            // Fails when this object was destroyed before the queued read ran; the read is then
            // skipped and nothing is written to freed memory.
            if (auto purchases = target.lock())
                *purchases = QelTokenHelper::GetUserPurchases();
        });
}

nlohmann::ordered_json QelTokenAdsInfo::OutputOf(const std::vector<QelAdData>& ads)
{
    // Starts as an array, so an empty list is written as [] and not as null.
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const QelAdData& ad : ads)
        out.push_back(ad.ToOutput());
    return out;
}

void QelTokenAdsInfo::AppendTo(nlohmann::ordered_json& payload) const
{
    const AnalyticsStorageHelper& storage = AnalyticsStorageHelper::Instance();
    const engine::PrivacyState& privacy = engine::Privacy::Current();
    payload["fs_load_index"] = AdLoadedIndex.FsIndex;
    payload["rv_load_index"] = AdLoadedIndex.RvIndex;
    payload["fs_count_since_install"] = storage.GetInterstitialShownCount();
    payload["rv_count_since_install"] = storage.GetRewardedVideoShownCount();
    payload["fs_click_count_since_install"] = m_AdClickCount.FsCount;
    payload["rv_click_count_since_install"] = m_AdClickCount.RvCount;
    payload["rev_gen"] = m_SessionRevenue.ToOutput();
    payload["rev_gen_since_install"] = m_TotalRevenue.ToOutput();
    // Ids not requested yet are empty and leave their keys out, whereas the counters above are
    // written even at 0.
    qel_json::PutIfSet(payload, "qix_impression_id", AdImpressionIds.CurrentAdId);
    qel_json::PutIfSet(payload, "qix_fs_impression_id", AdImpressionIds.FsId);
    qel_json::PutIfSet(payload, "qix_rv_impression_id", AdImpressionIds.RvId);
    payload["count_req"] = LoadRequestCount;
    payload["has_last_click"] = {{"fs", Flag(m_AdClick.IsFsClicked)}, {"rv", Flag(m_AdClick.IsRvClicked)}};
    {
        // Held while both lists are copied out; the mutex is mutable so that this const method can
        // lock it.
        std::lock_guard lock(m_SyncRoot);
        payload["last_x_session_desc"] =
            OutputOf({m_ActiveSessionAdsQueue.begin(), m_ActiveSessionAdsQueue.end()});
        payload["prev_x_session_desc"] = m_PrevSessionAdsList;
        payload["first_x_session_desc"] = OutputOf(m_FirstSessionAdsList);
    }
    payload["has_skip_prior_rv"] = Flag(m_IsRvSkipped);
    payload["ads_consent_given"] = Flag(privacy.adsConsent);
    payload["idfa_authorization_status"] = std::string(engine::TrackingAuthorizationName(privacy.tracking));
    // The shared pointer is set from construction; it is the optional inside that may be empty,
    // and then the entry is left out.
    if (*m_UserPurchase)
        payload["purchase_since_install"] = **m_UserPurchase;
}

} // namespace sdk
