#include "engine/services/Services.h"

#include "engine/services/RemoteConfig.h"
#include "tests/engine/services/ServicesFixture.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{

using Json = nlohmann::ordered_json;

class ServicesTest : public testing::ServicesFixture
{
protected:
    // The base SetUp comes first because it prepares the folders that the file is written into.
    void SetUp() override
    {
        ServicesFixture::SetUp();
        PlaceAssetSettings(Json::parse(R"({
            "kind": "services", "name": "defaults",
            "cohort": "AssetCohort",
            "items": {"GeneralConfig": {"ChiselSpeedMax": 20, "CoinMultiplier": 3}},
            "ads": {"interstitial": true, "seconds": 2},
            "privacy": {"countryCode": "FR"}
        })"));
    }
    // Writes the remote file and returns its path, which takes effect once it is passed to
    // Services::Configure.
    std::string RemoteFile(const std::string& content) const
    {
        const auto path = Root() / "remote.json";
        PlaceFile(path, content);
        return path.string();
    }
};

TEST_F(ServicesTest, WithoutAnyFileTheSettingsAreTheBuiltInDefaults)
{
    // Takes away the layer that SetUp wrote, so nothing but the built-in values is left.
    std::filesystem::remove(AssetFolder() / "config/services.json");
    const ServiceSettings settings = Services::ReadSettings();
    EXPECT_EQ(settings.initDelaySeconds, 0.0);
    EXPECT_EQ(settings.cohort, "");
    EXPECT_TRUE(settings.items.empty());
    EXPECT_EQ(settings.adsAvailable, (std::array<bool, 4>{}));
    EXPECT_EQ(settings.privacy.tracking, TrackingAuthorization::NotDetermined);
}

TEST_F(ServicesTest, EachLayerChangesOnlyTheKeysItNames)
{
    PlaceDataSettings(Json::parse(
        R"({"items": {"GeneralConfig": {"CoinMultiplier": 5}, "FlightModeConfig": {"AllowedGames": 2}},
                                      "ads": {"rewardedVideo": true}})"));
    Services::Configure(
        {.remoteConfigFile = RemoteFile(R"({"cohort": "RemoteCohort", "initDelaySeconds": "never"})")});

    const ServiceSettings settings = Services::ReadSettings();

    EXPECT_EQ(settings.cohort, "RemoteCohort");
    EXPECT_FALSE(settings.initDelaySeconds);
    // Items are merged key by key: the data file replaces the multiplier 3 with 5, while the speed
    // of 20 from the asset file stays.
    EXPECT_EQ(settings.items["GeneralConfig"],
              nlohmann::json::parse(R"({"ChiselSpeedMax": 20, "CoinMultiplier": 5})"));
    EXPECT_EQ(settings.items["FlightModeConfig"]["AllowedGames"], 2);
    // The data file has an "ads" object too, but it names just the rewarded video. The
    // interstitial flag and the 2 seconds still come from the asset file.
    EXPECT_TRUE(settings.adsAvailable[static_cast<std::size_t>(AdKind::Interstitial)]);
    EXPECT_TRUE(settings.adsAvailable[static_cast<std::size_t>(AdKind::RewardedVideo)]);
    EXPECT_EQ(settings.adSeconds, 2);
    EXPECT_EQ(settings.privacy.countryCode, "FR");
}

TEST_F(ServicesTest, TheOptionsWinOverEveryFile)
{
    // An empty cohort is a value of its own and replaces AssetCohort, unlike an option that is
    // left out. In the array, nullopt leaves that ad kind to the files, while false turns off the
    // interstitial they allow.
    Services::Configure({.cohort = "", .adsAvailable = {std::nullopt, false, true, std::nullopt}});
    const ServiceSettings settings = Services::ReadSettings();
    EXPECT_EQ(settings.cohort, "");
    EXPECT_FALSE(settings.adsAvailable[static_cast<std::size_t>(AdKind::Interstitial)]);
    EXPECT_TRUE(settings.adsAvailable[static_cast<std::size_t>(AdKind::RewardedVideo)]);
}

TEST_F(ServicesTest, ABadValueIsNamedWithItsFileAndKeyAndTheLowerLayerKept)
{
    // Five bad values: a number for a text, a text for a bool, an unknown tracking name, a
    // negative delay and an item that is no object. The unknown key at the end is ignored without
    // an error.
    PlaceDataSettings(
        Json::parse(R"({"cohort": 7, "ads": {"interstitial": "yes"}, "privacy": {"tracking": "Maybe"},
                                      "initDelaySeconds": -1, "items": {"GeneralConfig": 3}, "unknown": true})"));
    LogCapture capture;
    const ServiceSettings settings = Services::ReadSettings();
    EXPECT_EQ(settings.cohort, "AssetCohort");
    EXPECT_TRUE(settings.adsAvailable[static_cast<std::size_t>(AdKind::Interstitial)]);
    // The asset file does not name the tracking state, so the value below the bad one is the
    // built-in default.
    EXPECT_EQ(settings.privacy.tracking, TrackingAuthorization::NotDetermined);
    EXPECT_EQ(settings.initDelaySeconds, 0.0);
    // A bad item does not clear the good one underneath it.
    EXPECT_EQ(settings.items["GeneralConfig"]["ChiselSpeedMax"], 20);
    EXPECT_EQ(capture.Count(LogLevel::Error), 5);
    for (const char* key : {"\"cohort\"", "\"interstitial\"", "\"privacy/tracking\"", "\"initDelaySeconds\"",
                            "\"items/GeneralConfig\""})
        EXPECT_EQ(capture.Count(LogLevel::Error, key), 1) << key;
    // Each of the five errors names the file as well as the key.
    EXPECT_EQ(capture.Count(LogLevel::Error, "services.json"), 5);
}

TEST_F(ServicesTest, AMissingRemoteConfigurationFileIsOneErrorAndTheRestStands)
{
    Services::Configure({.remoteConfigFile = (Root() / "absent.json").string()});
    LogCapture capture;
    // The files that can be read still apply, so the cohort is the asset file's.
    EXPECT_EQ(Services::ReadSettings().cohort, "AssetCohort");
    EXPECT_EQ(capture.Count(LogLevel::Error, "absent.json"), 1);
}

TEST_F(ServicesTest, StartHandsTheSettingsToTheStandIns)
{
    Services::Start();
    EXPECT_EQ(RemoteConfig::CohortName(), "AssetCohort");
    ASSERT_NE(RemoteConfig::Item("GeneralConfig"), nullptr);
    EXPECT_EQ((*RemoteConfig::Item("GeneralConfig"))["CoinMultiplier"], 3);
    // An item that no layer names gives null, so callers must check before they dereference.
    EXPECT_EQ(RemoteConfig::Item("SecondFSTrigger"), nullptr);
    EXPECT_TRUE(Ads::IsAvailable(AdKind::Interstitial));
    // The asset file does not mention banners, so they keep the default of unavailable.
    EXPECT_FALSE(Ads::IsAvailable(AdKind::Banner));
    EXPECT_EQ(Privacy::Current().countryCode, "FR");
}

TEST_F(ServicesTest, TheShippedDefaultsReadWithoutErrors)
{
    // Points at the assets in the source tree instead of the test's own, so the file that ships is
    // the one being read.
    Paths::SetAssetFolder(std::filesystem::path(CHISELRUN_SOURCE_DIR) / "assets");
    LogCapture capture;
    const ServiceSettings settings = Services::ReadSettings();
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    EXPECT_EQ(settings.cohort, "");
    EXPECT_EQ(settings.adsAvailable, (std::array<bool, 4>{}));
}

} // namespace
} // namespace engine
