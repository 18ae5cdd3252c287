/*
 * Converts an ad record between its struct, its stored JSON and its payload JSON, and folds a
 * later record of the same ad into an earlier one. The stored form holds every field, so ToStored
 * and FromStored round-trip, while the payload form leaves out the Id and what is unknown.
 * Optional fields tell "unknown" from a known false or zero, and Merge relies on that difference.
 */
#include "sdk/adnetwork/QelAdData.h"

#include "sdk/adnetwork/QelStoredJson.h"

namespace sdk
{
using namespace qel_json;

namespace
{
void PutFlagIfSet(nlohmann::ordered_json& out, const char* key, const std::optional<bool>& value)
{
    // Tests presence, not the value: a known false is written as 0, and an unset flag is left out.
    if (value)
        out[key] = *value ? 1 : 0;
}

template <typename T> void KeepKnown(std::optional<T>& kept, const std::optional<T>& newer)
{
    // A kept false or 0 counts as known, so a later true does not replace it.
    if (!kept)
        kept = newer;
}

void KeepKnown(std::string& kept, const std::string& newer)
{
    if (kept.empty())
        kept = newer;
}
} // namespace

nlohmann::ordered_json QelAdData::ToStored() const
{
    // The keys must match those read in FromStored; after a rename, lists already stored would
    // read back as none.
    return {{"Id", Nullable(Id)},
            {"Placement", Nullable(Placement)},
            {"AdNetwork", Nullable(AdNetwork)},
            {"Cpm", Nullable(Cpm)},
            {"CreativeId", Nullable(CreativeId)},
            {"ReviewCreativeId", Nullable(ReviewCreativeId)},
            {"IsShown", IsShown},
            {"IsClicked", Nullable(IsClicked)},
            {"Duration", Nullable(Duration)},
            {"IsSkipped", Nullable(IsSkipped)},
            {"Date", Nullable(Date)}};
}

QelAdData QelAdData::FromStored(const nlohmann::json& stored)
{
    return {.Id = ReadString(stored, "Id"),
            .Placement = ReadString(stored, "Placement"),
            .AdNetwork = ReadString(stored, "AdNetwork"),
            .Cpm = ReadOptional<double>(stored, "Cpm"),
            .CreativeId = ReadString(stored, "CreativeId"),
            .ReviewCreativeId = ReadString(stored, "ReviewCreativeId"),
            .IsShown = ReadOptional<bool>(stored, "IsShown").value_or(false),
            .IsClicked = ReadOptional<bool>(stored, "IsClicked"),
            .Duration = ReadOptional<int>(stored, "Duration"),
            .IsSkipped = ReadOptional<bool>(stored, "IsSkipped"),
            .Date = ReadString(stored, "Date")};
}

nlohmann::ordered_json QelAdData::ToOutput() const
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["placement"] = Placement;
    PutIfSet(out, "crea_id", CreativeId);
    PutIfSet(out, "review_crea_id", ReviewCreativeId);
    PutIfSet(out, "ad_network", AdNetwork);
    PutIfSet(out, "cpm", Cpm);
    PutIfSet(out, "date", Date);
    PutIfSet(out, "duration", Duration);
    out["is_shown"] = IsShown ? 1 : 0;
    PutFlagIfSet(out, "is_clicked", IsClicked);
    PutFlagIfSet(out, "is_skipped", IsSkipped);
    return out;
}

void QelAdData::Merge(const QelAdData& newer)
{
    // Example: an ad loaded with CPM 1.5 and no click flag, then closed with CPM 2.0 and clicked
    // true, ends with CPM 1.5, clicked true and the closing date.
    KeepKnown(AdNetwork, newer.AdNetwork);
    KeepKnown(CreativeId, newer.CreativeId);
    KeepKnown(ReviewCreativeId, newer.ReviewCreativeId);
    KeepKnown(Cpm, newer.Cpm);
    KeepKnown(IsClicked, newer.IsClicked);
    KeepKnown(Duration, newer.Duration);
    KeepKnown(IsSkipped, newer.IsSkipped);
    Date = newer.Date;
    IsShown = newer.IsShown;
}

} // namespace sdk
