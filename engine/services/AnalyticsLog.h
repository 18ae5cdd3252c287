#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace engine
{

// One report to the analytics service, as the SDK facade hands it over.
struct AnalyticsRecord
{
    // What is reported: "session_started", "game_started", "game_finished", "custom", "banner_shown",
    // "interstitial_requested", "interstitial_result", "rewarded_requested", "rewarded_result",
    // "rewarded_button_shown", "privacy_screen", "game_interactable".
    std::string kind = {};
    // The event name or the ad placement; may be empty.
    std::string name = {};
    // Event properties in the order the caller added them; null when the caller gave no map.
    nlohmann::ordered_json properties = nullptr;
    nlohmann::ordered_json contextProperties = nullptr;
    // Back-ends the event is limited to, by name; none: the service's defaults.
    std::optional<std::vector<std::string>> providers = std::nullopt;
    std::optional<std::string> type = std::nullopt;
    std::optional<std::string> level = std::nullopt;
    // "complete" or "fail" for a finished game.
    std::optional<std::string> status = std::nullopt;
    // The result of an ad: shown (interstitial) or reward earned (rewarded video).
    std::optional<bool> outcome = std::nullopt;
    std::optional<double> score = std::nullopt;
};

// Stand-in for the analytics service: every record becomes one line of "analytics.jsonl" in the data folder
// (appended, one compact JSON object per line) and stays in memory for tests. Keys, in this order, those
// without a value left out:
//
//     kind, name, properties, contextProperties, providers, type, level, status, outcome, score,
//     frame (the runtime's frame count), time (the wall clock, ISO 8601 UTC with milliseconds)
//
// Main thread only.
class AnalyticsLog
{
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // Stamps, keeps and appends the record; returns the line as written (without its line break).
    static const nlohmann::ordered_json& Record(AnalyticsRecord record);
    // Every line recorded since start-up (or the last ResetForTests), oldest first.
    static const std::vector<nlohmann::ordered_json>& Lines();
    static std::size_t Count();
    // The recorded lines of one kind.
    static std::vector<nlohmann::ordered_json> LinesOfKind(std::string_view kind);

    // Forgets the lines in memory (the file is left alone).
    static void ResetForTests();
};

} // namespace engine
