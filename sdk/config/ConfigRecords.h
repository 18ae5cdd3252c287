#pragma once

#include "engine/core/TypeInfo.h"

#include <string>

namespace sdk
{

// The remote configuration records without logic of their own. Each record's public fields are the keys of
// its remote item (Corvex::GetItemOrDefault); the member initialisers are the values used when the item, or
// one of its keys, is missing.

// Game tuning, read by the run, the course, the result screens and the wheel.
class GeneralConfig
{
    ENGINE_ROOT_TYPE(GeneralConfig)
public:
    virtual ~GeneralConfig() = default;
    bool operator==(const GeneralConfig&) const = default;

    bool ShowBeforeCompleteScreen = true; // an interstitial after a win, before the victory screen
    bool ShowAfterCompleteScreen = false; // an interstitial when the player leaves the results (gated)
    float FeverTriggerLength = 24;        // roll length past which fever starts loading
    float FeverTriggerDelay = 3;          // seconds the roll must stay past that length
    float ChiselAcceleration = 2;
    float ChiselSpeedMin = 12;
    float ChiselSpeedMax = 18;
    bool MultiplyCoins = false; // the victory screen offers its coin multiplier
    int CoinMultiplier = 1;
    bool UseEndGameMultipliers = false; // finish-line loot boxes label themselves "+<coins>"
    int EndGameMultiplier = 2;          // applied to finish-line loot-box coins, flag or not
};

// Offline mode.
class FlightModeConfig
{
    ENGINE_ROOT_TYPE(FlightModeConfig)
public:
    virtual ~FlightModeConfig() = default;
    bool operator==(const FlightModeConfig&) const = default;

    bool FlightModeEnabled = false;
    int AllowedGames = 1; // games the SDK must have counted before offline play is blocked
    bool UsePopUp = true;
    // Empty keeps the text authored in the scene.
    std::string PopUpText =
        "It seems that you're not connected to the internet. Check your connection to continue playing.";
    bool UseFakeAd = false;
    bool ForceNoInterstitial = false; // carried, never acted on
    int AdSeconds = 5;                // seconds before a fake ad can be closed
    bool InGamePopupEnabled = false;
};

// Boosts: a record with no fields, never fetched.
class BoostConfig
{
    ENGINE_ROOT_TYPE(BoostConfig)
public:
    virtual ~BoostConfig() = default;
    bool operator==(const BoostConfig&) const = default;
};

// The medium-rectangle ad shown after a stretch without input. The second field's name is the remote key,
// spelt as the service spells it.
class MRECInactivityAdsConfig
{
    ENGINE_ROOT_TYPE(MRECInactivityAdsConfig)
public:
    virtual ~MRECInactivityAdsConfig() = default;
    bool operator==(const MRECInactivityAdsConfig&) const = default;

    bool IsEnabled = false;
    float InactityScreenMrecDuration = 12; // seconds without input before the overlay may appear

    // "IsEnabled = True, ShowDelay = 12".
    std::string ToString() const;
};

} // namespace sdk
