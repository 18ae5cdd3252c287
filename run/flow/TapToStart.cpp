/*
 * Polls the pointer in each Update and calls GameScript::StartGame on a release during IDLE;
 * without a state manager or game script it does nothing.
 */
#include "run/flow/TapToStart.h"

#include "engine/core/TypeInfo.h"
#include "engine/input/Input.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"

namespace run
{

ENGINE_REGISTER_TYPE(TapToStart, "run.TapToStart") {}

void TapToStart::Update()
{
    const GameStateManager* states = GameStateManager::Instance();
    GameScript* game = GameScript::Instance();
    if (states && game && states->CurrentState() == GameState::IDLE && engine::Input::GetPointerUp())
        game->StartGame();
}

} // namespace run
