/*
 * Registers the gradual-unlock switch and the price list under their remote keys.
 */
#include "sdk/config/CurrencyConfig.h"

#include "engine/core/FieldCodecs.h"

namespace sdk
{

ENGINE_REGISTER_TYPE(CurrencyConfig, "sdk.CurrencyConfig")
{
    type.Field("UseGradualUnlocks", &CurrencyConfig::UseGradualUnlocks)
        .Field("Prices", &CurrencyConfig::Prices);
}

} // namespace sdk
