/*
 * Stores a new state, then tells the listeners.
 */
#include "run/flow/GameStateManager.h"

namespace run
{

ENGINE_REGISTER_TYPE(GameStateManager, "run.GameStateManager") {}

void GameStateManager::ChangeState(GameState newState)
{
    if (newState == _currentState)
        return;
    // Saved before the overwrite, or both fields would hold newState.
    _previousState = _currentState;
    _currentState = newState;
    if (OnGameStateChanged.HasListeners())
        OnGameStateChanged.Raise(newState);
}

} // namespace run
