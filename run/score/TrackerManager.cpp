/*
 * Gathers game statistics by listening to events raised elsewhere. Init makes sure there is a
 * record and subscribes one handler to each event; the handlers add to the current record and pass
 * counts on to the mission link, and the state handler swaps in a fresh record on IDLE. The two
 * outputs are independent: missions are still fed when there is no record, and the record is
 * filled when the link is empty.
 */
#include "run/score/TrackerManager.h"

#include "course/lootboxes/LootBoxScript.h"
#include "course/obstacles/SawScript.h"
#include "course/obstacles/WallScript.h"
#include "run/breaking/Breaker.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"
#include "run/roll/SpiralScrit.h"
#include "run/score/ScoreManager.h"

#include "engine/core/TestReset.h"
#include "engine/core/TypeInfo.h"

namespace run
{

ENGINE_REGISTER_TYPE(TrackerManager, "run.TrackerManager") {}

namespace
{

// The links are static, so a callback set by one test would otherwise stay for the next.
void ResetLinksForTests()
{
    TrackerManager::Links = {};
}

} // namespace

ENGINE_REGISTER_TEST_RESET(AboveEngine, TrackerManager, &ResetLinksForTests);

void TrackerManager::Init()
{
    // A record already given through SetCurrentRunData is kept.
    if (!m_CurrentRunData)
        m_CurrentRunData = std::make_shared<RunData>();
    // Subscribing twice would count each event twice and overwrite the first tokens, which could
    // then no longer be unsubscribed.
    if (m_Subscribed)
        return;
    m_Subscribed = true;
    m_BreakToken = Breaker::OnBreak.Subscribe(this, [this](Breaker& breaker, engine::Component& breakable)
                                              { OnBreak(breaker, breakable); });
    m_ScoreToken = ScoreManager::OnScoreAdded.Subscribe(this, [this](int added) { OnScoreAdded(added); });
    m_LootBoxToken = course::LootBoxScript::OnLootBoxOpened.Subscribe(
        this, [this](course::LootBoxType type, course::LootBoxPatternType pattern, int amount)
        { OnLootBoxOpened(type, pattern, amount); });
    m_CreditsToken = GameScript::OnCreditsAdded.Subscribe(this, [this](int added) { OnCreditsAdded(added); });
    m_StateToken = GameStateManager::OnGameStateChanged.Subscribe(this, [this](GameState state)
                                                                  { OnGameStateChanged(state); });
}

void TrackerManager::OnDestroySpecific()
{
    // The handlers capture this, so they must be gone before the manager is. Clearing the flag
    // lets a later Init subscribe again.
    Breaker::OnBreak.Unsubscribe(m_BreakToken);
    ScoreManager::OnScoreAdded.Unsubscribe(m_ScoreToken);
    course::LootBoxScript::OnLootBoxOpened.Unsubscribe(m_LootBoxToken);
    GameScript::OnCreditsAdded.Unsubscribe(m_CreditsToken);
    GameStateManager::OnGameStateChanged.Unsubscribe(m_StateToken);
    m_Subscribed = false;
}

void TrackerManager::IncrementMission(std::string_view id, int quantity)
{
    // Calling an empty std::function throws, hence the test.
    if (Links.IncrementMission)
        Links.IncrementMission(id, quantity);
}

void TrackerManager::SetLargestRoll(int rollSize)
{
    // Keeps the maximum: lengths 4, 7 and 5 leave 7.
    if (m_CurrentRunData && rollSize > m_CurrentRunData->LargestRoll)
        m_CurrentRunData->LargestRoll = rollSize;
}

void TrackerManager::OnBreak(Breaker& breaker, engine::Component& breakable)
{
    RunData* record = m_CurrentRunData.get();
    if (dynamic_cast<ChiselScript*>(&breaker))
    {
        if (record)
            ++record->NbDestroyedWithChisel;
    }
    else if (dynamic_cast<SpiralScrit*>(&breaker))
    {
        if (record)
            ++record->NbDestroyedWithSpiral;
    }

    // Tested apart from the breaker, so a wall broken by the chisel counts both as a chisel break
    // and as a wall.
    if (dynamic_cast<course::WallScript*>(&breakable))
    {
        IncrementMission("BreakWall", 1);
        if (record)
            ++record->NbWallDestroyed;
    }
    else if (dynamic_cast<course::SawScript*>(&breakable))
    {
        IncrementMission("BreakSaw", 1);
        if (record)
            ++record->NbSawDestroyed;
    }
}

void TrackerManager::OnScoreAdded(int scoreAdded)
{
    // The mission advances by the points gained, not by one per event: a gain of 300 adds 300 to
    // both.
    IncrementMission("ScorePoint", scoreAdded);
    if (m_CurrentRunData)
        m_CurrentRunData->Score += scoreAdded;
}

void TrackerManager::OnLootBoxOpened(course::LootBoxType type, course::LootBoxPatternType pattern, int amount)
{
    IncrementMission("HitLootBox", 1);
    if (type == course::LootBoxType::JACKPOT)
        IncrementMission("HitJackpot", 1);
    // The amount is recorded for finish-line boxes only, while the missions above count boxes of
    // every pattern.
    if (pattern == course::LootBoxPatternType::FINISH_LINE && m_CurrentRunData)
        m_CurrentRunData->EndCoinsCollected += amount;
}

void TrackerManager::OnCreditsAdded(int nbAddedCredits)
{
    IncrementMission("CollectCoins", 1);
    if (m_CurrentRunData)
        m_CurrentRunData->NbCoinsCollected += nbAddedCredits;
}

void TrackerManager::OnGameStateChanged(GameState state)
{
    // A new object is made rather than the old one cleared, because others may still share the
    // finished record.
    if (state == GameState::IDLE)
        m_CurrentRunData = std::make_shared<RunData>();
}

} // namespace run
