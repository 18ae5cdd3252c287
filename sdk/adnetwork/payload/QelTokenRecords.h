#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace sdk
{

// The statistics payload's small records, each kept by QelTokenAdsInfo or QelTokenAppInfo. Empty strings
// stand for "none".

// An amount per placement: revenue in the ad network's currency units.
struct QelAdsAmount
{
    double FsAmount = 0;
    double RvAmount = 0;

    // {"FsAmount": ..., "RvAmount": ...}.
    nlohmann::ordered_json ToStored() const;
    // Missing keys read as 0; throws nlohmann::json::exception for a value of the wrong type.
    static QelAdsAmount FromStored(const nlohmann::json& stored);
    // {"fs": ..., "rv": ...}.
    nlohmann::ordered_json ToOutput() const;
};

// Whether the ad last shown per placement was clicked.
struct QelAdsClick
{
    bool IsRvClicked = false;
    bool IsFsClicked = false;
};

// Clicks per placement since install.
struct QelAdsCount
{
    int FsCount = 0;
    int RvCount = 0;
};

// 1 + the ads loaded in this session, per placement.
struct QelAdsIndex
{
    int FsIndex = 1;
    int RvIndex = 1;
};

// The impression ids of the latest load requests: per placement, and of either.
struct QelImpressionIds
{
    std::string FsId = {};
    std::string RvId = {};
    std::string CurrentAdId = {};
};

// Frames the SDK's performance monitor counted as bad or terrible.
struct QelPerfMetrics
{
    int BadFrames = 0;
    int TerribleFrames = 0;
};

// Games reported started: since install, and in this session.
struct QelGameCount
{
    int TotalSinceInstall = 0;
    int SessionCount = 0;
};

// Where the install came from, as the attribution service reports it.
struct QelAttributionData
{
    std::string Network = {};
    std::string Campaign = {};
    std::string CostType = {};
    std::optional<double> CostAmount = std::nullopt;
    std::string CostCurrency = {};

    // The field names as keys, in field order, none written as null.
    nlohmann::ordered_json ToStored() const;
    // Missing keys and nulls read as none; throws nlohmann::json::exception for a value of the wrong type.
    static QelAttributionData FromStored(const nlohmann::json& stored);
    // {"network", "campaign", "cost_type", "cost_amount", "cost_currency"}, those that are none left out.
    nlohmann::ordered_json ToOutput() const;
};

} // namespace sdk
