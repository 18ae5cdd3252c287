#pragma once

#include "sdk/adnetwork/payload/QelTokenRecords.h"

#include "engine/core/DateTime.h"
#include "engine/services/AnalyticsStorage.h"

#include <nlohmann/json.hpp>

#include <string>

namespace sdk
{

// The app and session half of the statistics payload: versions, install and session dates, launch and game
// counts, play time, attribution and performance. Created once by QelTokenGenerator, at the start of the
// session; empty strings stand for "none". Main thread only.
class QelTokenAppInfo
{
public:
    // Reads the analytics storage, the session and the stored attribution data, and replaces the stored
    // session start date with this session's.
    QelTokenAppInfo();

    std::string EngineVersion;
    std::string CxVersion;
    // None when the storage has no first launch.
    std::string FirstAppLaunchDate;
    // The publisher's analytics user id; none when the analytics has none.
    std::string QixUserId;
    std::string SessionStartDate;
    // None on the first launch.
    std::string PreviousSessionStartDate;
    int AppOpenCountSinceInstall = 0;
    // Set on iOS only.
    std::string AppStoreId;
    // Whole seconds of play in this session.
    int PlayTime = 0;
    int GameWonCount = 0;
    engine::AnalyticsSession Session;

    // A game finished: counts a win, and adds its duration (milliseconds, cut to whole seconds).
    void OnGameFinished(bool won, double durationMs);
    void OnPerformanceMetrics(const QelPerfMetrics& metrics);
    // Copies network, campaign and cost; the data is then saved on the main thread.
    void OnAttributionChanged(const QelAttributionData& data);
    // The attribution service's user id; kept once it is not empty.
    void OnAttributionUserId(const std::string& userId);

    // Games since install (the storage's count now) and since this session started.
    QelGameCount GameCount() const;
    // Whole seconds since the creation; 0 when not positive.
    int TotalTimeSeconds() const;

    // Appends the payload's app entries ("<engine>_version" to "attribution"), in order.
    void AppendTo(nlohmann::ordered_json& payload) const;

private:
    engine::DateTime m_StartTime;
    QelPerfMetrics m_PerfMetrics;
    QelAttributionData m_AttributionData;
    std::string m_AttributionUserId;
    int m_InitialGameCount = 0;
};

} // namespace sdk
