#pragma once

#include "sdk/adnetwork/QelAdData.h"
#include "sdk/adnetwork/payload/QelTokenRecords.h"

#include "engine/core/DateTime.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk
{

// The statistics payload's values that survive a restart, in the key-value preferences (keys in
// QelTokenConstants), and the store's list of purchases. A value that cannot be read or written logs one
// error through the SDK's logger ("[ADS] QelTokenHelper: QelTokenHelper <operation> error: <message>") and
// the caller goes on with the default: an empty list, zero amounts and counts, an empty record. A missing or
// empty key reads as the default without a message. Main thread only.
class QelTokenHelper
{
public:
    // A stored JSON array of ads.
    static std::vector<QelAdData> GetAdsSession(const char* key);
    static void SaveAdsSession(const char* key, const std::vector<QelAdData>& ads);

    static QelAdsAmount GetAdsRevenue();
    static void SaveAdsRevenue(const QelAdsAmount& revenue);

    // The click count of a placement ("fs" or "rv") since install.
    static int GetAdsCount(std::string_view placement);
    static void SaveAdsCount(std::string_view placement, int count);

    static QelAttributionData GetAttributionData();
    static void SaveAttributionData(const QelAttributionData& data);

    // The stored start date of the previous session (none on the first launch), replaced by `sessionStart`.
    static std::string GetAndUpdateSessionDate(const std::string& sessionStart);

    // The first SESSION_CAPACITY purchased products as {"id", "type", "price", "currency"}, price and
    // currency only when the store gave price information.
    static nlohmann::ordered_json GetUserPurchases();

    // "yyyy-MM-ddTHH:mm:ss.fffZ" of a universal time.
    static std::string DateText(const engine::DateTime& utc);
};

} // namespace sdk
