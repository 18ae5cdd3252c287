#pragma once

#include "engine/core/Event.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <string>

namespace engine
{
struct AdEvent;
}

namespace sdk
{

class QelTokenAppInfo;
class QelTokenAdsInfo;

// Builds the in-house ad network's statistics payload and hands it to the plug-in
// (QelSdk::SetExtraParameters) as JSON text: at start, at every ad load request and at every loaded ad.
// It listens to the SDK's ad events (engine::Ads::AdEvents) and reads the games finished since its start
// from the analytics reports (engine::AnalyticsLog), before each payload. One per process, created and
// started by the client's initialisation; it stops listening when destroyed. Main thread only.
class QelTokenGenerator
{
public:
    QelTokenGenerator();
    ~QelTokenGenerator();
    QelTokenGenerator(const QelTokenGenerator&) = delete;
    QelTokenGenerator& operator=(const QelTokenGenerator&) = delete;

    // Creates the records, subscribes to the ad events and sends the payload once. Errors are logged
    // ("[ADS] QelTokenGenerator: ...") and handed to the crash reports. Once; later calls do nothing.
    void Start();

    // The payload as it would be sent now; an empty object before Start.
    nlohmann::ordered_json BuildPayload();
    // Builds and sends the payload; errors are logged and reported as at Start.
    void Send();

    // Payloads handed to the plug-in so far.
    int SentCount() const { return m_SentCount; }

private:
    void OnAdEvent(const engine::AdEvent& event);
    // Games finished in the analytics reports recorded since the last read.
    void ReadNewGameReports();

    std::unique_ptr<QelTokenAppInfo> m_AppInfo;
    std::unique_ptr<QelTokenAdsInfo> m_AdsInfo;
    engine::EventToken m_AdEventsToken;
    std::size_t m_ReportsRead = 0;
    // The wall-clock text of the last game start read from the reports; empty when none is pending.
    std::string m_PendingGameStart;
    int m_SentCount = 0;
};

} // namespace sdk
