#pragma once

#include "engine/services/Ads.h"
#include "engine/services/Privacy.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>

namespace engine
{

// What the app's command line asks of the stand-ins (`--remote-config FILE`, `--cohort NAME`). Every field
// may be left at its default.
struct ServicesDef
{
    // A services file on disk (absolute, or relative to the working folder), read after the asset and data
    // folder ones; empty: none.
    std::string remoteConfigFile = {};
    // The cohort name, over every file; an empty name means no cohort.
    std::optional<std::string> cohort = std::nullopt;
    // Ad availability by kind (AdKind order), over every file; unset keeps the files' value.
    std::array<std::optional<bool>, 4> adsAvailable = {};
};

// The stand-ins' settings after every layer (see Services::ReadSettings).
struct ServiceSettings
{
    // Seconds of real time from the SDK root's creation to the end of its initialisation (0: the next
    // frame); none: it never finishes.
    std::optional<double> initDelaySeconds = 0.0;
    std::string cohort;
    // Record class name -> object of field values.
    nlohmann::json items = nlohmann::json::object();
    bool usesRemoteConfig = true;
    // By AdKind.
    std::array<bool, 4> adsAvailable = {};
    // Real seconds each interstitial or rewarded video stays on screen; with the windowed panels
    // (StandInPanels) adWindowSeconds instead, so that a player sees the countdown.
    double adSeconds = 0;
    double adWindowSeconds = 5;
    float bannerHeight = 150;
    double impressionRevenue = 0.01;
    PrivacyState privacy;
};

// Start-up of the local stand-ins for the publisher's outside services. Their settings come from services
// files, each layer changing only the keys it names (an item's fields one by one):
//   1. "config/services.json" in the asset folder (the defaults),
//   2. "services.json" in the data folder,
//   3. ServicesDef::remoteConfigFile,
//   4. ServicesDef::cohort and adsAvailable.
// The file format is in docs/services.md. A key of the wrong type logs one error naming the file and key and
// keeps the value of the layers below; unknown keys are ignored. Main thread only.
class Services
{
public:
    static constexpr const char* kAssetFile = "config/services.json";
    static constexpr const char* kDataFile = "services.json";

    // Replaces the options (the app calls this before booting the first scene).
    static void Configure(ServicesDef def);
    static const ServicesDef& Options();

    static ServiceSettings ReadSettings();
    // Hands the settings to the stand-ins: remote configuration, ads, privacy.
    static void Apply(const ServiceSettings& settings);
    // ReadSettings, then Apply; returns what was applied.
    static ServiceSettings Start();

    // Resets every stand-in and the options (memory only; files are left alone).
    static void ResetForTests();
};

} // namespace engine
