/*
 * Fixes the session's starting values once, in the constructor, and then lets the event methods
 * add to the running totals. AppendTo writes both, but works out the game counts and the elapsed
 * time while it runs, so two payloads can differ with no event between them. Game counts come from
 * a stored total minus its value at construction, whereas wins and play time come in through
 * OnGameFinished.
 */
#include "sdk/adnetwork/payload/QelTokenAppInfo.h"

#include "engine/core/WallClock.h"
#include "engine/services/MainThreadDispatcher.h"
#include "sdk/AnalyticsStorageHelper.h"
#include "sdk/adnetwork/QelSdk.h"
#include "sdk/adnetwork/QelStoredJson.h"
#include "sdk/adnetwork/payload/QelTokenConstants.h"
#include "sdk/adnetwork/payload/QelTokenHelper.h"

namespace sdk
{
namespace
{
std::string FirstLaunchDateText()
{
    const std::optional<int64_t> ms = AnalyticsStorageHelper::Instance().GetFirstAppLaunchDate();
    if (!ms)
        return {};
    // Stored milliseconds count from the Unix epoch while DateTime counts ticks from its own
    // origin, so the epoch's ticks are added: 0 ms gives 1970-01-01T00:00:00.000Z.
    const int64_t ticks = engine::DateTime::kUnixEpochTicks + *ms * engine::TimeSpan::kTicksPerMillisecond;
    return QelTokenHelper::DateText(engine::DateTime(ticks, engine::DateTimeKind::Utc));
}

} // namespace

QelTokenAppInfo::QelTokenAppInfo()
    : EngineVersion(QelTokenConstants::kEngineVersion), CxVersion(QelTokenConstants::kCorvexVersion),
      m_StartTime(engine::WallClock::UtcNow())
{
    const AnalyticsStorageHelper& storage = AnalyticsStorageHelper::Instance();
    Session = engine::AnalyticsStorage::Session();
    m_AttributionData = QelTokenHelper::GetAttributionData();
    FirstAppLaunchDate = FirstLaunchDateText();
    SessionStartDate = QelTokenHelper::DateText(m_StartTime);
    // SessionStartDate must be set before this call, which stores it for the next launch. Building
    // a second object in one session would get this session's own date back as the previous one.
    PreviousSessionStartDate = QelTokenHelper::GetAndUpdateSessionDate(SessionStartDate);
    AppOpenCountSinceInstall = storage.GetAppLaunchCount();
    // The baseline for GameCount: with 12 here and 15 in the storage later, the session count is
    // 3.
    m_InitialGameCount = storage.GetGameCount();
}

void QelTokenAppInfo::OnGameFinished(bool won, double durationMs)
{
    if (won)
        ++GameWonCount;
    // The fraction is dropped per game, not on the sum: two games of 1900 ms add 1 each.
    PlayTime += static_cast<int>(durationMs / QelTokenConstants::MILLIS_PER_SECOND);
}

void QelTokenAppInfo::OnPerformanceMetrics(const QelPerfMetrics& metrics)
{
    m_PerfMetrics = metrics;
}

void QelTokenAppInfo::OnAttributionChanged(const QelAttributionData& data)
{
    m_AttributionData = data;
    // The record is captured by value because the caller's reference may have ended when the task
    // runs.
    engine::MainThreadDispatcher::Enqueue([data] { QelTokenHelper::SaveAttributionData(data); });
}

void QelTokenAppInfo::OnAttributionUserId(const std::string& userId)
{
    if (m_AttributionUserId.empty())
        m_AttributionUserId = userId;
}

QelGameCount QelTokenAppInfo::GameCount() const
{
    const int total = AnalyticsStorageHelper::Instance().GetGameCount();
    return {.TotalSinceInstall = total, .SessionCount = total - m_InitialGameCount};
}

int QelTokenAppInfo::TotalTimeSeconds() const
{
    const engine::TimeSpan elapsed = engine::WallClock::UtcNow() - m_StartTime;
    const int64_t seconds = elapsed.Ticks() / engine::TimeSpan::kTicksPerSecond;
    // A wall clock set back during the session makes the difference negative, which is reported as
    // 0.
    return seconds > 0 ? static_cast<int>(seconds) : 0;
}

void QelTokenAppInfo::AppendTo(nlohmann::ordered_json& payload) const
{
    const QelGameCount games = GameCount();
    // ordered_json keeps insertion order, so the order of these statements is the order of the
    // payload's keys.
    qel_json::PutIfSet(payload, QelTokenConstants::kEngineVersionKey, EngineVersion);
    qel_json::PutIfSet(payload, "corvex_version", CxVersion);
    payload["plugin_version"] = QelSdk::PluginVersion();
    qel_json::PutIfSet(payload, "session_id", Session.id);
    qel_json::PutIfSet(payload, "install_date", FirstAppLaunchDate);
    qel_json::PutIfSet(payload, "session_start_date", SessionStartDate);
    qel_json::PutIfSet(payload, "prev_session_start_date", PreviousSessionStartDate);
    payload["app_open_count_since_install"] = AppOpenCountSinceInstall;
    payload["session_count_since_install"] = Session.count;
    qel_json::PutIfSet(payload, "qix_user_id", QixUserId);
    qel_json::PutIfSet(payload, "mmp_id", m_AttributionUserId);
    payload["game_count_since_install"] = games.TotalSinceInstall;
    payload["game_count"] = games.SessionCount;
    payload["perf_metrics"] = {{"bad_frames", m_PerfMetrics.BadFrames},
                               {"terrible_frames", m_PerfMetrics.TerribleFrames}};
    payload["game_count_success"] = GameWonCount;
    payload["play_time"] = PlayTime;
    payload["total_time"] = TotalTimeSeconds();
    qel_json::PutIfSet(payload, "appstore_id", AppStoreId);
    payload["attribution"] = m_AttributionData.ToOutput();
}

} // namespace sdk
