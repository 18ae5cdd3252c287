/*
 * Turns a change to WIN or LOSE into one delayed call of GameScript::MainMenu, with m_Wait holding
 * the pending routine.
 */
#include "run/flow/ResultScreensStandIn.h"

#include "engine/core/TypeInfo.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"

namespace run
{

ENGINE_REGISTER_TYPE(ResultScreensStandIn, "run.ResultScreensStandIn") {}

void ResultScreensStandIn::OnEnable()
{
    m_StateToken = GameStateManager::OnGameStateChanged.Subscribe(this, [this](GameState state)
                                                                  { OnGameStateChanged(state); });
}

void ResultScreensStandIn::OnDisable()
{
    GameStateManager::OnGameStateChanged.Unsubscribe(m_StateToken);
    StopRoutine(m_Wait);
    m_Wait = {};
}

void ResultScreensStandIn::OnGameStateChanged(GameState state)
{
    // Whatever the new state, the old wait goes first, so LOSE followed by WIN restarts the delay
    // instead of running two returns.
    StopRoutine(m_Wait);
    m_Wait = {};
    if (state == GameState::WIN || state == GameState::LOSE)
        m_Wait = StartRoutine(BackToMainMenu());
}

engine::Routine ResultScreensStandIn::BackToMainMenu()
{
    co_await engine::WaitForSeconds(kSecondsToMainMenu);
    // Emptied before MainMenu, so a state change raised inside that call does not stop the routine
    // making it.
    m_Wait = {};
    if (GameScript* game = GameScript::Instance())
        game->MainMenu();
}

} // namespace run
