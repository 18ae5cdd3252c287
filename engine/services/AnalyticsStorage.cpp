/*
 * Holds the counters in one in-memory state that is filled from a JSON file on first access and
 * written back whole after each change. Getters and counting methods alike reach the state through
 * LoadedState, which reads the file again when the data folder's generation has moved on. An entry
 * that is refused leaves its default in place, and the file it came from is set aside before a
 * save can replace it.
 */
#include "engine/services/AnalyticsStorage.h"

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/platform/Files.h"
#include "engine/platform/JsonFiles.h"
#include "engine/platform/Paths.h"

#include <fmt/format.h>

#include <limits>
#include <type_traits>

namespace engine
{
namespace
{
constexpr int64_t kTicksPerMillisecond = 10'000;

// loaded and folderGeneration together tell which data folder the values came from; the remaining
// fields are what the file stores.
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

void ReportBadEntry(std::string_view key, std::string_view expected, const nlohmann::ordered_json& value)
{
    Log::Error("analytics storage: \"{}\" key \"{}\": expected {}, got {}; using the default",
               AnalyticsStorage::kFileName, key, expected, value.dump());
}

// Whether the JSON integer fits I without changing its value.
template <typename I> bool FitsInteger(const nlohmann::ordered_json& value)
{
    // Unsigned values are compared as unsigned first, because a value above the int64_t range
    // would wrap when read as signed: 18446744073709551615 would turn into -1 and pass. For int,
    // 3000000000 is refused here, being above 2147483647.
    if (value.is_number_unsigned())
        return value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<I>::max());
    const int64_t number = value.get<int64_t>();
    return number >= std::numeric_limits<I>::min() && number <= std::numeric_limits<I>::max();
}

// Reads document[key] into `out` when it is an integer that I holds; absent keys keep the default silently.
// False when the entry was refused.
template <typename I> bool ReadInteger(const nlohmann::ordered_json& document, std::string_view key, I& out)
{
    auto it = document.find(key);
    if (it == document.end())
        return true;
    if (!it->is_number_integer() || !FitsInteger<I>(*it))
    {
        ReportBadEntry(key, std::is_same_v<I, int> ? "a 32-bit integer" : "a 64-bit integer", *it);
        return false;
    }
    out = it->get<I>();
    return true;
}

// Reads the counters from the file's document; false when something in it was refused.
bool ReadFrom(const nlohmann::ordered_json& document, StorageState& s)
{
    if (!document.is_object())
    {
        Log::Error("analytics storage: \"{}\": expected an object; using the defaults",
                   AnalyticsStorage::kFileName);
        return false;
    }
    // The results are joined with &= rather than &&, so a refused key does not stop the later ones
    // from being read and each bad entry gets its own error.
    bool allRead = ReadInteger(document, "launchCount", s.launchCount);
    allRead &= ReadInteger(document, "gameCount", s.gameCount);
    allRead &= ReadInteger(document, "interstitialCount", s.interstitialCount);
    allRead &= ReadInteger(document, "rewardedVideoCount", s.rewardedVideoCount);
    // Null is accepted like an absent key, since Save writes null while there is no first launch
    // date.
    if (auto it = document.find("firstLaunchDate"); it != document.end() && !it->is_null())
    {
        // Read into a local first, so a refused entry leaves the optional empty instead of holding
        // 0, which CountLaunch would take for a real date.
        int64_t date = 0;
        if (ReadInteger(document, "firstLaunchDate", date))
            s.firstLaunchDate = date;
        else
            allRead = false;
    }
    if (auto it = document.find("session"); it != document.end())
    {
        if (!it->is_object() || !it->contains("id") || !(*it)["id"].is_string())
        {
            Log::Error(
                "analytics storage: \"{}\" key \"session\": expected {{\"id\": text, \"count\": integer}}, "
                "got {}; using the default",
                AnalyticsStorage::kFileName, it->dump());
            return false;
        }
        // The id is kept even when the count after it is refused; the count then stays 0.
        s.session.id = (*it)["id"].get<std::string>();
        allRead &= ReadInteger(*it, "count", s.session.count);
    }
    return allRead;
}

// Moves a file that could not be read whole out of the way before the next save replaces it.
void KeepBadFileAside()
{
    if (std::optional<std::string> backup = Files::KeepAside(FileRoot::Data, AnalyticsStorage::kFileName))
        Log::Warning("analytics storage: kept the unreadable \"{}\" as \"{}\"", AnalyticsStorage::kFileName,
                     *backup);
}

StorageState& LoadedState()
{
    StorageState& s = State();
    // The flag alone is not enough: after a change of data folder the values in memory belong to
    // the old folder and must not be saved into the new one.
    if (s.loaded && s.folderGeneration == Paths::DataFolderGeneration())
        return s;
    // Everything is reset before reading, so keys absent from the new file get defaults rather
    // than the previous folder's values. Marking the state loaded up front means a failed read is
    // not repeated on each access.
    s = {};
    s.loaded = true;
    s.folderGeneration = Paths::DataFolderGeneration();
    std::optional<nlohmann::ordered_json> document =
        ReadJson(FileRoot::Data, AnalyticsStorage::kFileName, kMaxRecordJsonBytes);
    // No document has two meanings: without a file this is an ordinary first use, while a file
    // that exists but gave no document counts as bad and is set aside.
    const bool readWhole =
        document ? ReadFrom(*document, s) : !Files::Exists(FileRoot::Data, AnalyticsStorage::kFileName);
    if (!readWhole)
        KeepBadFileAside();
    return s;
}

// One more, staying at the largest int rather than overflowing.
void CountOne(int& counter)
{
    if (counter < std::numeric_limits<int>::max())
        ++counter;
}

// Builds the document from the state alone, so keys in the file that the state does not know are
// gone after the first save.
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
    // One millisecond is 10,000 ticks and the division drops the remainder: 25,000 ticks past the
    // epoch give 2.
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
    // The order matters: the id is made from the first launch date and the session count, so both
    // must be settled before it is formatted. With a stored date of 1767268800000 and a session
    // count of 2, the count becomes 3 and the id "1767268800000-3". The date is set only once, so
    // later launches share the prefix.
    StorageState& s = LoadedState();
    CountOne(s.launchCount);
    if (!s.firstLaunchDate)
        s.firstLaunchDate = UtcNowMs();
    CountOne(s.session.count);
    s.session.id = fmt::format("{}-{}", *s.firstLaunchDate, s.session.count);
    Save();
}

void AnalyticsStorage::CountGame()
{
    CountOne(LoadedState().gameCount);
    Save();
}

void AnalyticsStorage::CountInterstitialShown()
{
    CountOne(LoadedState().interstitialCount);
    Save();
}

void AnalyticsStorage::CountRewardedVideoShown()
{
    CountOne(LoadedState().rewardedVideoCount);
    Save();
}

void AnalyticsStorage::ResetForTests()
{
    // Assigning a fresh state also clears the loaded flag, which is what makes the next access
    // read the file.
    State() = {};
}

} // namespace engine
