/*
 * Pins three things about the SDK's config records: the values a freshly built record holds, which
 * field names the type information knows, and the text one record prints. Records are built
 * directly, with no fixture or settings file, so the values come from the constructors alone.
 */
#include "sdk/config/ConfigRecords.h"

#include "sdk/config/CurrencyConfig.h"
#include "sdk/config/EnergyConfig.h"

#include <gtest/gtest.h>

namespace sdk
{
namespace
{

TEST(ConfigRecordsTest, DefaultsAreTheOnesTheGameIsTunedWith)
{
    const GeneralConfig general;
    EXPECT_TRUE(general.ShowBeforeCompleteScreen);
    EXPECT_FALSE(general.ShowAfterCompleteScreen);
    EXPECT_EQ(general.FeverTriggerLength, 24);
    EXPECT_EQ(general.FeverTriggerDelay, 3);
    EXPECT_EQ(general.ChiselAcceleration, 2);
    EXPECT_EQ(general.ChiselSpeedMin, 12);
    EXPECT_EQ(general.ChiselSpeedMax, 18);
    EXPECT_EQ(general.CoinMultiplier, 1);
    EXPECT_EQ(general.EndGameMultiplier, 2);

    const FlightModeConfig flight;
    EXPECT_FALSE(flight.FlightModeEnabled);
    EXPECT_EQ(flight.AllowedGames, 1);
    EXPECT_TRUE(flight.UsePopUp);
    EXPECT_EQ(
        flight.PopUpText,
        "It seems that you're not connected to the internet. Check your connection to continue playing.");
    EXPECT_EQ(flight.AdSeconds, 5);

    const EnergyConfig energy;
    EXPECT_FALSE(energy.UseEnergy);
    EXPECT_EQ(energy.TimeTillRefill, 5);
    EXPECT_EQ(energy.MaxEnergy, 5);
    EXPECT_EQ(CurrencyConfig().Prices, (std::vector<double>{500, 1000}));
    // BoostConfig registers no fields of its own, so a lookup by name has nothing to find in the
    // record itself.
    EXPECT_TRUE(BoostConfig::StaticType().OwnFields().empty());
}

TEST(ConfigRecordsTest, OnlyPublicFieldsAreRemoteKeys)
{
    // FindField answers null for a name that is not registered, which keeps the running energy
    // count out of reach of remote settings.
    EXPECT_EQ(EnergyConfig::StaticType().FindField("_currentEnergy"), nullptr);
    EXPECT_NE(EnergyConfig::StaticType().FindField("MaxEnergy"), nullptr);
    // Keys match by exact spelling, so this one has to stay as it is written here.
    EXPECT_NE(MRECInactivityAdsConfig::StaticType().FindField("InactityScreenMrecDuration"), nullptr);
}

TEST(ConfigRecordsTest, TheMrecRecordPrintsItsSwitchAndDelay)
{
    MRECInactivityAdsConfig config;
    // The duration prints under the label ShowDelay, and a whole number prints without decimals.
    EXPECT_EQ(config.ToString(), "IsEnabled = False, ShowDelay = 12");
    config.IsEnabled = true;
    config.InactityScreenMrecDuration = 7.5f;
    EXPECT_EQ(config.ToString(), "IsEnabled = True, ShowDelay = 7.5");
}

} // namespace
} // namespace sdk
