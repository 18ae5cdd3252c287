#pragma once

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/WallClock.h"
#include "engine/platform/JsonFiles.h"
#include "engine/services/Services.h"
#include "tests/engine/platform/PlatformFixture.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace engine::testing
{

// A clean runtime and clean stand-ins for each test (ResetAllForTests), over a data folder and an asset
// folder of its own (removed afterwards). The wall clock is fixed at 2026-01-01T12:00:00Z, so dates in files
// are known.
class ServicesFixture : public TempFoldersTest
{
protected:
    void SetUp() override
    {
        TempFoldersTest::SetUp();
        DateTime start;
        ASSERT_TRUE(DateTime::TryParseIso8601("2026-01-01T12:00:00.000Z", start));
        WallClock::UseFixed(start);
    }

    // Runs `frames` frames of `delta` seconds each.
    static void RunFrames(int frames = 1, double delta = 0.02)
    {
        for (int i = 0; i < frames; ++i)
            Runtime::Tick(delta);
    }

    // The asset folder's defaults file and the data folder's override.
    void PlaceAssetSettings(const nlohmann::ordered_json& document) const
    {
        PlaceFile(AssetFolder() / "config/services.json", document.dump());
    }
    void PlaceDataSettings(const nlohmann::ordered_json& document) const
    {
        PlaceFile(DataFolder() / "services.json", document.dump());
    }

    // Each line of a file in the data folder parsed as JSON; empty when the file is absent.
    std::vector<nlohmann::ordered_json> DataLines(const std::string& name) const
    {
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(DataFolder() / name);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }
};

} // namespace engine::testing
