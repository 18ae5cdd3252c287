/*
 * Builds the property maps of the game's events and sends them through the SDK facade. Custom
 * events fill a map and end in Track, which adds the event type and the providers; the
 * game-finished report uses an SDK call of its own and collects its map from whichever managers
 * exist at that moment. Maps are built in layers: WithGameCount starts one, UnlockProperties
 * extends it, and the event method adds the rest. No value is kept between events.
 */
#include "screens/framework/AnalyticsController.h"

#include "course/background/BackgroundLoop.h"
#include "engine/core/TypeInfo.h"
#include "meta/economy/SkinHelper.h"
#include "run/flow/GameScript.h"
#include "run/score/RunData.h"
#include "run/score/ScoreManager.h"
#include "run/score/TrackerManager.h"
#include "sdk/AnalyticsStorageHelper.h"

#include <utility>

namespace screens
{

// No field is registered, so `providers` is not among the type's registered data and starts from
// its in-class value.
ENGINE_REGISTER_TYPE(AnalyticsController, "screens.AnalyticsController") {}

namespace
{

// `read(*source)` as a property value; null without a source.
template <typename Source, typename Read> nlohmann::ordered_json OrNull(Source* source, Read read)
{
    // Both branches are spelled out as JSON values to give the conditional one type. `read` is not
    // called on a null source, and the property stays in the map with the value null.
    return source ? nlohmann::ordered_json(read(*source)) : nlohmann::ordered_json(nullptr);
}

const run::RunData* CurrentRunData()
{
    const run::TrackerManager* tracker = run::TrackerManager::Instance();
    // Either the tracker or its record may be absent. The pointer is borrowed from the tracker, so
    // use it at once and do not store it.
    return tracker ? tracker->CurrentRunData().get() : nullptr;
}

const meta::SkinHelper* CurrentSkinHelper()
{
    const run::GameScript* game = run::GameScript::Instance();
    return game ? game->SkinHelper() : nullptr;
}

const course::ZoningData* CurrentZone()
{
    course::BackgroundLoop* background = course::BackgroundLoop::Instance();
    // Null both without a background loop and when the loop has no current zone.
    return background ? background->CurrentZone().get() : nullptr;
}

} // namespace

std::string AnalyticsController::Canceled(std::string_view rewardedPlacement)
{
    // The view is copied into a string of its own before the suffix is added: "spin_wheel" gives
    // "spin_wheel_canceled".
    return std::string(rewardedPlacement).append(kCanceledSuffix);
}

void AnalyticsController::MainView(int energyCount)
{
    sdk::EventProperties properties = sdk::EventProperties::object();
    // Put in before game_count, whereas a map from WithGameCount would have the count first. The
    // value -1 is sent as it is.
    properties["energy_count"] = energyCount;
    properties["game_count"] = sdk::AnalyticsStorageHelper::Instance().GetGameCount();
    Track("main_view", std::move(properties));
}

void AnalyticsController::ShopOpened(const std::string& location)
{
    sdk::EventProperties properties = WithGameCount();
    properties["location"] = location;
    Track("shop_opened", std::move(properties));
}

void AnalyticsController::OnGameFinished(bool win, float score)
{
    // Does not pass through Track, so neither `providers` nor the custom event type applies.
    // `score` is the caller's figure, while accumulated_score in the map is read from the score
    // manager, so the two can differ.
    sdk::Corvex::OnGameFinished(win, score, GameFinishedProperties(), nullptr);
}

sdk::EventProperties AnalyticsController::GameFinishedProperties()
{
    // Looked up once, so the five run statistics come from the same record or are all null
    // together.
    const run::RunData* run = CurrentRunData();
    sdk::EventProperties properties = sdk::EventProperties::object();
    properties["coins_collected_in_game"] =
        OrNull(run, [](const run::RunData& r) { return r.NbCoinsCollected; });
    properties["fever_used"] = OrNull(run, [](const run::RunData& r) { return r.FeverUsed; });
    properties["coins_collected_post_game"] =
        OrNull(run, [](const run::RunData& r) { return r.EndCoinsCollected; });
    properties["rolls_created"] = OrNull(run, [](const run::RunData& r) { return r.NbRollsCreated; });
    properties["largest_roll"] = OrNull(run, [](const run::RunData& r) { return r.LargestRoll; });
    // Score, skin and zone each have their own source; one that is absent turns only its own
    // property into null.
    properties["accumulated_score"] =
        OrNull(run::ScoreManager::Instance(), [](const run::ScoreManager& s) { return s.CurrentScore(); });
    properties["skin_selected"] =
        OrNull(CurrentSkinHelper(), [](const meta::SkinHelper& s) { return s.GetCurrentSkin(); });
    properties["map_name"] = OrNull(CurrentZone(), [](const course::ZoningData& z) { return z.m_ZoneName; });
    return properties;
}

void AnalyticsController::WOFSummary(const std::string& firstReward, const std::string& secondReward,
                                     const std::string& wheelType, const std::string& launchLocation)
{
    // The reward, wheel and location strings are passed on unchecked, so an empty one is sent as
    // an empty string.
    sdk::EventProperties properties = WithGameCount();
    properties["first_reward"] = firstReward;
    properties["second_reward"] = secondReward;
    properties["wheel_type"] = wheelType;
    properties["launch_location"] = launchLocation;
    Track("wof_summary", std::move(properties));
}

void AnalyticsController::SkinUnlocked(const std::string& name, double cost, const std::string& location)
{
    sdk::EventProperties properties = UnlockProperties(name, cost);
    // Only the skin event names a currency. A skin costing 500 gives game_count, name, cost 500,
    // currency "gold" and location, in that order of insertion.
    properties["currency"] = kSkinCurrency;
    properties["location"] = location;
    Track("skin_unlocked", std::move(properties));
}

void AnalyticsController::MapUnlocked(const std::string& name, double cost, const std::string& location)
{
    // The same start as a skin unlock, but without a currency property.
    sdk::EventProperties properties = UnlockProperties(name, cost);
    properties["location"] = location;
    Track("map_unlocked", std::move(properties));
}

void AnalyticsController::SkinUsed()
{
    // object() matters here: a default-made JSON value is null, whereas this is an empty map.
    Track("skin_used", sdk::EventProperties::object());
}

sdk::EventProperties AnalyticsController::WithGameCount()
{
    sdk::EventProperties properties = sdk::EventProperties::object();
    // Asked anew for each event, so two events of one session can carry different counts.
    properties["game_count"] = sdk::AnalyticsStorageHelper::Instance().GetGameCount();
    return properties;
}

sdk::EventProperties AnalyticsController::UnlockProperties(const std::string& name, double cost)
{
    // Callers append their own properties to the returned map, so a key added here reaches both
    // unlock events.
    sdk::EventProperties properties = WithGameCount();
    properties["name"] = name;
    properties["cost"] = cost;
    return properties;
}

void AnalyticsController::Track(std::string_view eventName, sdk::EventProperties eventProperties) const
{
    // The map is taken by value and moved on, so a caller that moved its map in must not read it
    // afterwards. `providers` is read at each call, so a change to it affects the custom events
    // that follow.
    sdk::Corvex::TrackCustomEvent(std::string(eventName), std::move(eventProperties),
                                  std::string(kCustomEventType), providers, nullptr);
}

} // namespace screens
