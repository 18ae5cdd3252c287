#pragma once

#include "engine/core/Event.h"
#include "foundation/kit/SingletonMB.h"
#include "run/flow/GameState.h"

namespace run
{

// The application's state machine: the current and previous state, and one static event raised after each
// change. It decides nothing itself; other components call ChangeState and each listener decides what a state
// means to it.
class GameStateManager : public foundation::SingletonMB<GameStateManager>
{
    ENGINE_TYPE(GameStateManager, engine::Component)
public:
    // Raised after each change with the new state; listeners run synchronously in subscription order.
    static inline engine::Event<GameState> OnGameStateChanged;

    // The only way to change the state. A change to the state already in force does nothing and raises
    // nothing. A listener may change the state again during the raise: both fields already hold the new
    // values, and the later listeners of the outer change still receive the outer state.
    void ChangeState(GameState newState);

    GameState CurrentState() const { return _currentState; }
    GameState PreviousState() const { return _previousState; }

private:
    GameState _currentState = GameState::START;
    GameState _previousState = GameState::START;
};

} // namespace run
