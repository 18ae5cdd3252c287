/*
 * Registers the plain configuration records and their fields by name, which is how a remote item's
 * keys find the C++ members. A new field needs a Field call here besides its initialiser in the
 * class; the compiler does not notice when one is missing.
 */
#include "sdk/config/ConfigRecords.h"

#include "engine/core/FieldCodecs.h"

#include <fmt/format.h>

namespace sdk
{

// Each string has to match the remote key. Under a changed string the member would keep its
// initialiser, for example 18 for ChiselSpeedMax.
ENGINE_REGISTER_TYPE(GeneralConfig, "sdk.GeneralConfig")
{
    type.Field("ShowBeforeCompleteScreen", &GeneralConfig::ShowBeforeCompleteScreen)
        .Field("ShowAfterCompleteScreen", &GeneralConfig::ShowAfterCompleteScreen)
        .Field("FeverTriggerLength", &GeneralConfig::FeverTriggerLength)
        .Field("FeverTriggerDelay", &GeneralConfig::FeverTriggerDelay)
        .Field("ChiselAcceleration", &GeneralConfig::ChiselAcceleration)
        .Field("ChiselSpeedMin", &GeneralConfig::ChiselSpeedMin)
        .Field("ChiselSpeedMax", &GeneralConfig::ChiselSpeedMax)
        .Field("MultiplyCoins", &GeneralConfig::MultiplyCoins)
        .Field("CoinMultiplier", &GeneralConfig::CoinMultiplier)
        .Field("UseEndGameMultipliers", &GeneralConfig::UseEndGameMultipliers)
        .Field("EndGameMultiplier", &GeneralConfig::EndGameMultiplier);
}

ENGINE_REGISTER_TYPE(FlightModeConfig, "sdk.FlightModeConfig")
{
    type.Field("FlightModeEnabled", &FlightModeConfig::FlightModeEnabled)
        .Field("AllowedGames", &FlightModeConfig::AllowedGames)
        .Field("UsePopUp", &FlightModeConfig::UsePopUp)
        .Field("PopUpText", &FlightModeConfig::PopUpText)
        .Field("UseFakeAd", &FlightModeConfig::UseFakeAd)
        .Field("ForceNoInterstitial", &FlightModeConfig::ForceNoInterstitial)
        .Field("AdSeconds", &FlightModeConfig::AdSeconds)
        .Field("InGamePopupEnabled", &FlightModeConfig::InGamePopupEnabled);
}

// The body is empty because the class has no fields; the type itself is still registered by name.
ENGINE_REGISTER_TYPE(BoostConfig, "sdk.BoostConfig") {}

ENGINE_REGISTER_TYPE(MRECInactivityAdsConfig, "sdk.MRECInactivityAdsConfig")
{
    type.Field("IsEnabled", &MRECInactivityAdsConfig::IsEnabled)
        .Field("InactityScreenMrecDuration", &MRECInactivityAdsConfig::InactityScreenMrecDuration);
}

std::string MRECInactivityAdsConfig::ToString() const
{
    // The duration is printed under the label ShowDelay. The flag is spelt out by hand because fmt
    // would print a bool in lower case.
    return fmt::format("IsEnabled = {}, ShowDelay = {}", IsEnabled ? "True" : "False",
                       InactityScreenMrecDuration);
}

} // namespace sdk
