/*
 * Turns ad events and analytics reports into the two records, and serialises both into one JSON
 * text for the plug-in. Ad events are pushed in through OnAdEvent, while finished games are pulled
 * from the report log just before a payload is built. Start has to come first, since it creates
 * the records that the other methods work on. Failures while starting or sending end in
 * ReportError and do not reach the caller.
 */
#include "sdk/adnetwork/payload/QelTokenGenerator.h"

#include "engine/core/DateTime.h"
#include "engine/services/Ads.h"
#include "engine/services/AnalyticsLog.h"
#include "engine/services/ServiceLog.h"
#include "sdk/Corvex.h"
#include "sdk/adnetwork/QelSdk.h"
#include "sdk/adnetwork/payload/QelTokenAdsInfo.h"
#include "sdk/adnetwork/payload/QelTokenAppInfo.h"
#include "sdk/adnetwork/payload/QelTokenConstants.h"

#include <optional>

namespace sdk
{
namespace
{
constexpr const char* kModule = "ADS";
constexpr const char* kTag = "QelTokenGenerator";

void ReportError(std::string_view context, const std::exception& error)
{
    engine::ServiceLog::Write(engine::LogLevel::Error, kModule, kTag,
                              fmt::format("{}{}", context, error.what()));
    Corvex::LogException(error);
}

// "fs" or "rv" for interstitial and rewarded-video events; none for other kinds.
std::optional<std::string> PlacementOf(engine::AdKind kind)
{
    switch (kind)
    {
    case engine::AdKind::Interstitial:
        return QelTokenConstants::kFs;
    case engine::AdKind::RewardedVideo:
        return QelTokenConstants::kRv;
    case engine::AdKind::Banner:
    case engine::AdKind::Mrec:
        return std::nullopt;
    }
    return std::nullopt;
}

QelAdEventData EventData(const engine::AdEvent& event)
{
    return {.impressionId = event.impressionId,
            .network = event.network,
            .creativeId = event.creativeId,
            .cpm = event.cpm,
            .rewardGranted = event.rewardGranted,
            .durationMs = event.durationMs};
}

std::string StringEntry(const nlohmann::ordered_json& line, const char* key)
{
    // A missing key and a value that is not a string both read as empty text, so an odd report is
    // skipped or counted without a time instead of throwing.
    auto it = line.find(key);
    return it != line.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Milliseconds from one report's time to another's; 0 when either cannot be read or the order is reversed.
double MillisecondsBetween(const std::string& from, const std::string& to)
{
    engine::DateTime start;
    engine::DateTime end;
    if (!engine::DateTime::TryParseIso8601(from, start) || !engine::DateTime::TryParseIso8601(to, end))
        return 0;
    // From 10:00:00.000 to 10:01:30.500 gives 90500 ms, of which OnGameFinished later keeps 90
    // seconds.
    const int64_t ticks = (end - start).Ticks();
    return ticks > 0 ? static_cast<double>(ticks) / engine::TimeSpan::kTicksPerMillisecond : 0;
}
} // namespace

QelTokenGenerator::QelTokenGenerator() = default;

QelTokenGenerator::~QelTokenGenerator()
{
    // The handler captures this object, so it must be gone before the members are destroyed.
    engine::Ads::AdEvents.Unsubscribe(m_AdEventsToken);
}

void QelTokenGenerator::Start()
{
    // The app record doubles as the mark that Start has run. It is created first, so a failure in
    // a later step also leaves further calls without effect.
    if (m_AppInfo)
        return;
    try
    {
        m_AppInfo = std::make_unique<QelTokenAppInfo>();
        m_AdsInfo = std::make_unique<QelTokenAdsInfo>();
        // Reports recorded before this point belong to no game of this generator and are skipped.
        // The position must be set before Send, which already reads from it.
        m_ReportsRead = engine::AnalyticsLog::Count();
        // Subscribed only once both records exist, because OnAdEvent uses the ads record without
        // checking it.
        m_AdEventsToken =
            engine::Ads::AdEvents.Subscribe([this](const engine::AdEvent& event) { OnAdEvent(event); });
        Send();
    }
    catch (const std::exception& error)
    {
        ReportError("QelAnalyticsProvider initialization error: ", error);
    }
}

nlohmann::ordered_json QelTokenGenerator::BuildPayload()
{
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    // Both are checked because Start can fail after creating the first.
    if (!m_AppInfo || !m_AdsInfo)
        return payload;
    // Read before the app record is written, so that wins and play time include games finished
    // since the last payload.
    ReadNewGameReports();
    m_AppInfo->AppendTo(payload);
    m_AdsInfo->AppendTo(payload);
    return payload;
}

void QelTokenGenerator::Send()
{
    try
    {
        // dump throws on text that is not valid UTF-8; catching it here keeps such a value from
        // breaking the ad event that led to this call.
        const std::string json = BuildPayload().dump();
        QelSdk::SetExtraParameters(json);
        // Reached only when nothing above threw, so failed attempts are not counted.
        ++m_SentCount;
    }
    catch (const std::exception& error)
    {
        ReportError("QelAnalyticsProvider SetExtrasParameters error: ", error);
    }
}

void QelTokenGenerator::OnAdEvent(const engine::AdEvent& event)
{
    const std::optional<std::string> placement = PlacementOf(event.ad);
    if (!placement)
        return;
    // Events that carry no ad cannot be matched with one.
    if (event.impressionId.empty())
        return;
    // Only load requests and loaded ads send at once. The other kinds just update the record, and
    // their changes go out with the next payload.
    switch (event.kind)
    {
    case engine::AdEventKind::ImpressionRevenue:
        m_AdsInfo->OnImpressionTracked(*placement, event.cpm);
        return;
    case engine::AdEventKind::LoadRequest:
        m_AdsInfo->OnLoadRequest(*placement, event.impressionId);
        Send();
        return;
    case engine::AdEventKind::Loaded:
        m_AdsInfo->OnLoaded(*placement, EventData(event));
        Send();
        return;
    case engine::AdEventKind::Shown:
        m_AdsInfo->OnShown(*placement);
        return;
    case engine::AdEventKind::Clicked:
        m_AdsInfo->OnClicked(*placement);
        return;
    case engine::AdEventKind::Closed:
        m_AdsInfo->OnClosed(*placement, EventData(event));
        return;
    }
}

void QelTokenGenerator::ReadNewGameReports()
{
    const std::vector<nlohmann::ordered_json>& lines = engine::AnalyticsLog::Lines();
    // The reports were forgotten (a test's reset): read from the start again.
    if (m_ReportsRead > lines.size())
        m_ReportsRead = 0;
    // The position is a member, so each call goes on where the last one stopped: with 3 read and 5
    // present, entries 3 and 4 are handled.
    for (; m_ReportsRead < lines.size(); ++m_ReportsRead)
    {
        const nlohmann::ordered_json& line = lines[m_ReportsRead];
        const std::string kind = StringEntry(line, "kind");
        if (kind == "game_started")
            m_PendingGameStart = StringEntry(line, "time");
        else if (kind == "game_finished")
        {
            // A start may have been read for an earlier payload than its finish. A finish with no
            // pending start still counts its win, with a duration of 0.
            const double durationMs =
                m_PendingGameStart.empty()
                    ? 0
                    : MillisecondsBetween(m_PendingGameStart, StringEntry(line, "time"));
            m_AppInfo->OnGameFinished(StringEntry(line, "status") == "complete", durationMs);
            // Without this, a second finish with no start of its own would be measured from the
            // old start.
            m_PendingGameStart.clear();
        }
    }
}

} // namespace sdk
