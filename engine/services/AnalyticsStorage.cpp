#include "engine/services/AnalyticsStorage.h"

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/platform/JsonFiles.h"
#include "engine/platform/Paths.h"

#include <fmt/format.h>

namespace engine
{
namespace
{
constexpr int64_t kTicksPerMillisecond = 10'000;

struct StorageState
{
    bool loaded = false;
    uint64_t folderGeneration = 0;
    int launchCount = 0;
    int gameCount = 0;
    int interstitialCount = 0;
    int rewardedVideoCount = 0;
    std::optional<int64_t> firstLaunchDate;
    AnalyticsSession session;
};

StorageState& State()
{
    static StorageState state;
    return state;
}

void ReportBadEntry(std::string_view key, const nlohmann::ordered_json& value)
{
    Log::Error("analytics storage: \"{}\" key \"{}\": expected an integer, got {}; using the default",
               AnalyticsStorage::kFileName, key, value.dump());
}

// Reads document[key] into `out` when it is an integer; absent keys keep the default silently.
template <typename I> void ReadInteger(const nlohmann::ordered_json& document, std::string_view key, I& out)
{
    auto it = document.find(key);
    if (it == document.end())
        return;
    if (!it->is_number_integer())
    {
        ReportBadEntry(key, *it);
        return;
    }
    out = it->get<I>();
}

void ReadFrom(const nlohmann::ordered_json& document, StorageState& s)
{
    if (!document.is_object())
    {
        Log::Error("analytics storage: \"{}\": expected an object; using the defaults",
                   AnalyticsStorage::kFileName);
        return;
    }
    ReadInteger(document, "launchCount", s.launchCount);
    ReadInteger(document, "gameCount", s.gameCount);
    ReadInteger(document, "interstitialCount", s.interstitialCount);
    ReadInteger(document, "rewardedVideoCount", s.rewardedVideoCount);
    if (auto it = document.find("firstLaunchDate"); it != document.end() && !it->is_null())
    {
        if (it->is_number_integer())
            s.firstLaunchDate = it->get<int64_t>();
        else
            ReportBadEntry("firstLaunchDate", *it);
    }
    if (auto it = document.find("session"); it != document.end())
    {
        if (!it->is_object() || !it->contains("id") || !(*it)["id"].is_string())
        {
            Log::Error(
                "analytics storage: \"{}\" key \"session\": expected {{\"id\": text, \"count\": integer}}, "
                "got {}; using the default",
                AnalyticsStorage::kFileName, it->dump());
            return;
        }
        s.session.id = (*it)["id"].get<std::string>();
        ReadInteger(*it, "count", s.session.count);
    }
}

StorageState& LoadedState()
{
    StorageState& s = State();
    if (s.loaded && s.folderGeneration == Paths::DataFolderGeneration())
        return s;
    s = {};
    s.loaded = true;
    s.folderGeneration = Paths::DataFolderGeneration();
    if (auto document = ReadJson(FileRoot::Data, AnalyticsStorage::kFileName))
        ReadFrom(*document, s);
    return s;
}

void Save()
{
    const StorageState& s = LoadedState();
    nlohmann::ordered_json document;
    document["launchCount"] = s.launchCount;
    document["gameCount"] = s.gameCount;
    document["interstitialCount"] = s.interstitialCount;
    document["rewardedVideoCount"] = s.rewardedVideoCount;
    document["firstLaunchDate"] = s.firstLaunchDate ? nlohmann::ordered_json(*s.firstLaunchDate) : nullptr;
    document["session"] = {{"id", s.session.id}, {"count", s.session.count}};
    WriteJson(AnalyticsStorage::kFileName, document);
}

int64_t UtcNowMs()
{
    return (WallClock::UtcNow().Ticks() - DateTime::kUnixEpochTicks) / kTicksPerMillisecond;
}
} // namespace

int AnalyticsStorage::AppLaunchCount()
{
    return LoadedState().launchCount;
}

int AnalyticsStorage::GameCount()
{
    return LoadedState().gameCount;
}

int AnalyticsStorage::InterstitialShownCount()
{
    return LoadedState().interstitialCount;
}

int AnalyticsStorage::RewardedVideoShownCount()
{
    return LoadedState().rewardedVideoCount;
}

std::optional<int64_t> AnalyticsStorage::FirstLaunchDateMs()
{
    return LoadedState().firstLaunchDate;
}

AnalyticsSession AnalyticsStorage::Session()
{
    return LoadedState().session;
}

void AnalyticsStorage::CountLaunch()
{
    StorageState& s = LoadedState();
    ++s.launchCount;
    if (!s.firstLaunchDate)
        s.firstLaunchDate = UtcNowMs();
    ++s.session.count;
    s.session.id = fmt::format("{}-{}", *s.firstLaunchDate, s.session.count);
    Save();
}

void AnalyticsStorage::CountGame()
{
    ++LoadedState().gameCount;
    Save();
}

void AnalyticsStorage::CountInterstitialShown()
{
    ++LoadedState().interstitialCount;
    Save();
}

void AnalyticsStorage::CountRewardedVideoShown()
{
    ++LoadedState().rewardedVideoCount;
    Save();
}

void AnalyticsStorage::ResetForTests()
{
    State() = {};
}

} // namespace engine
