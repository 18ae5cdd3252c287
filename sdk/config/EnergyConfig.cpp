/*
 * Registers the four remote settings; the cached balance and refill clock are left out, being
 * run-time state.
 */
#include "sdk/config/EnergyConfig.h"

#include "engine/core/FieldCodecs.h"

namespace sdk
{

ENGINE_REGISTER_TYPE(EnergyConfig, "sdk.EnergyConfig")
{
    type.Field("UseEnergy", &EnergyConfig::UseEnergy)
        .Field("Lives", &EnergyConfig::Lives)
        .Field("TimeTillRefill", &EnergyConfig::TimeTillRefill)
        .Field("MaxEnergy", &EnergyConfig::MaxEnergy);
}

} // namespace sdk
