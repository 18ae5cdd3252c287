#pragma once

#include "course/lootboxes/LootBoxType.h"
#include "foundation/kit/SingletonMB.h"
#include "run/flow/GameState.h"
#include "run/score/RunData.h"

#include "engine/core/Event.h"

#include <functional>
#include <memory>
#include <string_view>

namespace run
{

class Breaker;

// Stand-in for the mission manager, which is not in the game yet; empty means no mission manager.
struct TrackerManagerLinks
{
    // Adds `quantity` to the mission counter `id`.
    std::function<void(std::string_view id, int quantity)> IncrementMission;
};

// Keeps the statistics of the current span of the game in a RunData record and feeds the mission counters
// from the same events. A new record replaces the current one at each entry into IDLE; a reader that kept
// the previous record keeps its values.
class TrackerManager : public foundation::SingletonMB<TrackerManager>
{
    ENGINE_TYPE(TrackerManager, engine::Component)
public:
    static inline TrackerManagerLinks Links;

    // The record of the current span; null until Init.
    const std::shared_ptr<RunData>& CurrentRunData() const { return m_CurrentRunData; }
    void SetCurrentRunData(std::shared_ptr<RunData> record) { m_CurrentRunData = std::move(record); }

    // Called by the run controller, last of the managers: makes the first record (so that events before the
    // first IDLE count somewhere) and subscribes to the breaks, score gains, opened loot boxes, coin gains
    // and state changes. A second call changes nothing.
    void Init();

    // Called by the chisel after each growth step of its roll, with the roll's length truncated.
    void SetLargestRoll(int rollSize);

protected:
    void OnDestroySpecific() override;

private:
    void OnBreak(Breaker& breaker, engine::Component& breakable);
    void OnScoreAdded(int scoreAdded);
    void OnLootBoxOpened(course::LootBoxType type, course::LootBoxPatternType pattern, int amount);
    void OnCreditsAdded(int nbAddedCredits);
    void OnGameStateChanged(GameState state);
    static void IncrementMission(std::string_view id, int quantity);

    std::shared_ptr<RunData> m_CurrentRunData;
    bool m_Subscribed = false;
    engine::EventToken m_BreakToken;
    engine::EventToken m_ScoreToken;
    engine::EventToken m_LootBoxToken;
    engine::EventToken m_CreditsToken;
    engine::EventToken m_StateToken;
};

} // namespace run
