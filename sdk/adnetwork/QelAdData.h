#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace sdk
{

// One ad of the statistics payload's lists, as recorded when it was loaded and again when it closed. Empty
// strings stand for "none".
struct QelAdData
{
    std::string Id = {};        // the impression id
    std::string Placement = {}; // "fs" or "rv"
    std::string AdNetwork = {};
    std::optional<double> Cpm = std::nullopt;
    std::string CreativeId = {};
    std::string ReviewCreativeId = {};
    bool IsShown = false;
    std::optional<bool> IsClicked = std::nullopt;
    std::optional<int> Duration = std::nullopt; // seconds on screen
    std::optional<bool> IsSkipped = std::nullopt;
    std::string Date = {}; // "yyyy-MM-ddTHH:mm:ss.fffZ"

    // The stored form: the field names as keys, in field order, none written as null.
    nlohmann::ordered_json ToStored() const;
    // Reads the stored form; missing keys and nulls read as none. Throws nlohmann::json::exception for a
    // value of the wrong type.
    static QelAdData FromStored(const nlohmann::json& stored);
    // The payload's form: "placement", "crea_id", "review_crea_id", "ad_network", "cpm", "date", "duration",
    // "is_shown", "is_clicked", "is_skipped"; those that are none or empty left out (placement and is_shown
    // always written).
    nlohmann::ordered_json ToOutput() const;

    // Takes a newer record of the same ad: network, creative ids, CPM, click, duration and skip keep the
    // values already known; the date and the shown flag take the newer ones.
    void Merge(const QelAdData& newer);
};

} // namespace sdk
