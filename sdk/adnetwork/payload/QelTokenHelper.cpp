/*
 * Wraps each access to the preferences and the purchase list in a guard that turns an exception
 * into one log entry and a default value. Structured values are kept as JSON text: a getter parses
 * the text, checks its outer shape and lets the record read its own fields, and a setter does the
 * reverse. The click counts and the session date are stored plainly, without JSON. Nothing is
 * cached here, so each getter call reads its source again.
 */
#include "sdk/adnetwork/payload/QelTokenHelper.h"

#include "engine/core/JsonText.h"
#include "engine/platform/Preferences.h"
#include "engine/services/Purchases.h"
#include "engine/services/ServiceLog.h"
#include "sdk/adnetwork/payload/QelTokenConstants.h"

#include <algorithm>
#include <stdexcept>

namespace sdk
{
namespace
{
constexpr const char* kModule = "ADS";
constexpr const char* kTag = "QelTokenHelper";

void LogFailure(std::string_view operation, const std::exception& error)
{
    engine::ServiceLog::Write(engine::LogLevel::Error, kModule, kTag,
                              fmt::format("QelTokenHelper {} error: {}", operation, error.what()));
}

// Runs `work`; on an error logs it under `operation` and gives `fallback`.
template <typename Result, typename Work>
Result Guarded(std::string_view operation, Result fallback, Work work)
{
    // Result is deduced from the fallback, so the fallback's type also fixes what `work` must
    // convert to. Only exceptions derived from std::exception are caught; others pass through.
    try
    {
        return work();
    }
    catch (const std::exception& error)
    {
        LogFailure(operation, error);
        return fallback;
    }
}

template <typename Work> void GuardedSave(std::string_view operation, Work work)
{
    // Guarded needs a value to return, so the work is wrapped to give a bool, which is then
    // dropped. A failed save is therefore seen in the log only, not by the caller.
    Guarded(operation, false,
            [&]
            {
                work();
                return true;
            });
}

// The stored JSON text of `key`, parsed; none when the key is missing or empty.
std::optional<nlohmann::json> ReadStoredJson(const char* key)
{
    const std::string text = engine::Preferences::GetString(key);
    if (text.empty())
        return std::nullopt;
    // Nesting is bounded like every stored document's; a refusal is reported as a parse error is.
    std::string error;
    std::optional<nlohmann::json> document = engine::ParseJsonText<nlohmann::json>(text, error);
    // Thrown rather than returned as none, because none means a missing key and would pass without
    // a log entry. The guard around the calling getter catches it.
    if (!document)
        throw std::runtime_error(fmt::format("\"{}\" is not valid JSON: {}", key, error));
    return document;
}

void Require(bool shape, const char* key, const char* expected)
{
    // `expected` completes the message, as in: "total_ads_revenue_key" does not hold an object of
    // amounts.
    if (!shape)
        throw std::runtime_error(fmt::format("\"{}\" does not hold {}", key, expected));
}

const char* ClickCountKey(std::string_view placement)
{
    // The comparison is by characters, not by pointer. Anything other than "fs" uses the
    // rewarded-video key, so callers must pass one of the two codes.
    return placement == QelTokenConstants::kFs ? QelTokenConstants::kFsClickCountKey
                                               : QelTokenConstants::kRvClickCountKey;
}
} // namespace

std::vector<QelAdData> QelTokenHelper::GetAdsSession(const char* key)
{
    return Guarded("GetAdsSession", std::vector<QelAdData>(),
                   [&]
                   {
                       // The list is local to the guarded work, so one bad element discards those
                       // read before it: the caller gets the whole list or an empty one.
                       std::vector<QelAdData> ads;
                       const std::optional<nlohmann::json> stored = ReadStoredJson(key);
                       if (!stored)
                           return ads;
                       Require(stored->is_array(), key, "an array of ads");
                       for (const nlohmann::json& ad : *stored)
                       {
                           // Checked per element, since an array can hold numbers or text that
                           // FromStored is not meant to read.
                           Require(ad.is_object(), key, "an array of ads");
                           ads.push_back(QelAdData::FromStored(ad));
                       }
                       return ads;
                   });
}

void QelTokenHelper::SaveAdsSession(const char* key, const std::vector<QelAdData>& ads)
{
    GuardedSave("SaveAdsSession",
                [&]
                {
                    // Made an array explicitly: a default JSON value would be written as null for
                    // an empty list, and GetAdsSession would then refuse it as not an array.
                    nlohmann::ordered_json stored = nlohmann::ordered_json::array();
                    for (const QelAdData& ad : ads)
                        stored.push_back(ad.ToStored());
                    engine::Preferences::SetString(key, stored.dump());
                });
}

QelAdsAmount QelTokenHelper::GetAdsRevenue()
{
    return Guarded("GetAdsRevenue", QelAdsAmount(),
                   []
                   {
                       const char* key = QelTokenConstants::kTotalAdsRevenueKey;
                       const std::optional<nlohmann::json> stored = ReadStoredJson(key);
                       if (!stored)
                           return QelAdsAmount();
                       Require(stored->is_object(), key, "an object of amounts");
                       // An amount of the wrong type throws inside the guard, so both amounts fall
                       // back to 0, not just the bad one.
                       return QelAdsAmount::FromStored(*stored);
                   });
}

void QelTokenHelper::SaveAdsRevenue(const QelAdsAmount& revenue)
{
    GuardedSave("SaveAdsRevenue",
                [&] {
                    // The text is complete before SetString is called, so an error in serialising
                    // leaves the stored amounts as they were.
                    engine::Preferences::SetString(QelTokenConstants::kTotalAdsRevenueKey,
                                                   revenue.ToStored().dump());
                });
}

int QelTokenHelper::GetAdsCount(std::string_view placement)
{
    // A count that was never saved reads as 0, the same value as the fallback, but without a log
    // entry.
    return Guarded("GetAdsCount", 0,
                   [&] { return engine::Preferences::GetInt(ClickCountKey(placement), 0); });
}

void QelTokenHelper::SaveAdsCount(std::string_view placement, int count)
{
    GuardedSave("SaveAdsCount", [&] { engine::Preferences::SetInt(ClickCountKey(placement), count); });
}

QelAttributionData QelTokenHelper::GetAttributionData()
{
    return Guarded("GetAttributionData", QelAttributionData(),
                   []
                   {
                       const char* key = QelTokenConstants::kAttributionDataKey;
                       const std::optional<nlohmann::json> stored = ReadStoredJson(key);
                       // No stored text gives an empty record, which is the normal state until
                       // attribution data has been saved once.
                       if (!stored)
                           return QelAttributionData();
                       Require(stored->is_object(), key, "an object of attribution data");
                       return QelAttributionData::FromStored(*stored);
                   });
}

void QelTokenHelper::SaveAttributionData(const QelAttributionData& data)
{
    GuardedSave(
        "SaveAttributionData", [&]
        { engine::Preferences::SetString(QelTokenConstants::kAttributionDataKey, data.ToStored().dump()); });
}

std::string QelTokenHelper::GetAndUpdateSessionDate(const std::string& sessionStart)
{
    return Guarded("GetAndUpdateSessionDate", std::string(),
                   [&]
                   {
                       const char* key = QelTokenConstants::kSessionStartDateKey;
                       // Read before the write below, which overwrites the same key. With date A
                       // stored and B passed in, A is returned and B is kept for the next session.
                       // If the write throws, the fallback is returned and A is not reported.
                       std::string previous = engine::Preferences::GetString(key);
                       engine::Preferences::SetString(key, sessionStart);
                       return previous;
                   });
}

nlohmann::ordered_json QelTokenHelper::GetUserPurchases()
{
    return Guarded("GetUserPurchases", nlohmann::ordered_json::array(),
                   []
                   {
                       const std::vector<engine::PurchasedProduct>& products = engine::Purchases::Products();
                       // Caps the list at 20: of 25 products the first 20 are reported, and of 3
                       // all 3.
                       const std::size_t count =
                           std::min(products.size(), QelTokenConstants::SESSION_CAPACITY);
                       // An explicit array, so that a user without purchases is reported as [] and
                       // not as null.
                       nlohmann::ordered_json purchases = nlohmann::ordered_json::array();
                       for (std::size_t i = 0; i < count; ++i)
                       {
                           const engine::PurchasedProduct& product = products[i];
                           // A braced list of pairs that each begin with a string becomes a JSON
                           // object, with the keys in this order.
                           nlohmann::ordered_json entry{{"id", product.id}, {"type", product.type}};
                           // Price and currency go in together. A price without a currency code
                           // gets an empty currency, so a reader that finds "price" can rely on
                           // finding "currency".
                           if (product.localizedPrice)
                           {
                               entry["price"] = *product.localizedPrice;
                               entry["currency"] = product.isoCurrencyCode.value_or(std::string());
                           }
                           purchases.push_back(std::move(entry));
                       }
                       return purchases;
                   });
}

std::string QelTokenHelper::DateText(const engine::DateTime& utc)
{
    // The ticks are relabelled as universal time, not converted, so the text is the same whatever
    // kind the argument carries. A local time passed in would come out unshifted and wrong.
    return engine::DateTime(utc.Ticks(), engine::DateTimeKind::Utc).ToString();
}

} // namespace sdk
