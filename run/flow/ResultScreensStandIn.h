#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "run/flow/GameState.h"

namespace run
{

// Stands in for the victory and defeat screens until they exist: 2 s of game time after entering WIN or
// LOSE, back to the main menu (GameScript::MainMenu), as the victory screen's next button and the defeat
// screen's restart will. Leaving WIN or LOSE before then (a revive) cancels the wait.
class ResultScreensStandIn : public engine::Component
{
    ENGINE_TYPE(ResultScreensStandIn, engine::Component)
public:
    static constexpr float kSecondsToMainMenu = 2; // game time

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGameStateChanged(GameState state);
    engine::Routine BackToMainMenu();

    engine::EventToken m_StateToken;
    engine::RoutineHandle m_Wait; // the pending return to the main menu; empty when none
};

} // namespace run
