/*
 * Converts the records between their fields and two JSON forms. The stored form uses the field
 * names and is read back by FromStored after a restart, while the output form uses the payload's
 * own keys and is only written.
 */
#include "sdk/adnetwork/payload/QelTokenRecords.h"

#include "sdk/adnetwork/QelStoredJson.h"

namespace sdk
{
using namespace qel_json;

nlohmann::ordered_json QelAdsAmount::ToStored() const
{
    // These keys must match those in FromStored; renaming one makes amounts already saved read as
    // 0.
    return {{"FsAmount", FsAmount}, {"RvAmount", RvAmount}};
}

QelAdsAmount QelAdsAmount::FromStored(const nlohmann::json& stored)
{
    return {.FsAmount = ReadOptional<double>(stored, "FsAmount").value_or(0.0),
            .RvAmount = ReadOptional<double>(stored, "RvAmount").value_or(0.0)};
}

nlohmann::ordered_json QelAdsAmount::ToOutput() const
{
    return {{"fs", FsAmount}, {"rv", RvAmount}};
}

nlohmann::ordered_json QelAttributionData::ToStored() const
{
    // Absent values stay in the stored form as nulls, unlike in ToOutput, and FromStored reads
    // them back as none.
    return {{"Network", Nullable(Network)},
            {"Campaign", Nullable(Campaign)},
            {"CostType", Nullable(CostType)},
            {"CostAmount", Nullable(CostAmount)},
            {"CostCurrency", Nullable(CostCurrency)}};
}

QelAttributionData QelAttributionData::FromStored(const nlohmann::json& stored)
{
    return {.Network = ReadString(stored, "Network"),
            .Campaign = ReadString(stored, "Campaign"),
            .CostType = ReadString(stored, "CostType"),
            .CostAmount = ReadOptional<double>(stored, "CostAmount"),
            .CostCurrency = ReadString(stored, "CostCurrency")};
}

nlohmann::ordered_json QelAttributionData::ToOutput() const
{
    // Starts as an object so that a record with nothing set gives {} and not null.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    PutIfSet(out, "network", Network);
    PutIfSet(out, "campaign", Campaign);
    PutIfSet(out, "cost_type", CostType);
    PutIfSet(out, "cost_amount", CostAmount);
    PutIfSet(out, "cost_currency", CostCurrency);
    return out;
}

} // namespace sdk
