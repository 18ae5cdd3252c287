#pragma once

#include "engine/core/Component.h"

namespace run
{

// Stands in for the main menu's start button until the screens exist: a tap in IDLE starts the run through
// GameScript::StartGame, as the button will.
class TapToStart : public engine::Component
{
    ENGINE_TYPE(TapToStart, engine::Component)

protected:
    void Update() override;
};

} // namespace run
