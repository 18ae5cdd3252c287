#pragma once

#include "foundation/kit/SingletonMB.h"
#include "run/input/ControlInput.h"

#include <map>

namespace run
{

// Turns the primary pointer into the three control phases. Each frame it checks TAP_ENTER, TAP_STAY and
// TAP_EXIT in that order and raises the phases that are allowed and happen, with the pointer's position; on
// the press frame both TAP_ENTER and TAP_STAY fire, on the release frame only TAP_EXIT. Control schemes
// (Controller) attach their listeners to these phases.
class InputManager : public foundation::SingletonMB<InputManager>
{
    ENGINE_TYPE(InputManager, engine::Component)
public:
    // Fills the three phases, all allowed.
    InputManager();

    // The phases, in the order they are checked. The map and its entries live as long as the manager.
    std::map<ControlInputType, ControlInput>& Inputs() { return m_Inputs; }
    const std::map<ControlInputType, ControlInput>& Inputs() const { return m_Inputs; }

    // Allows or forbids every phase at once.
    void AllowAllInput(bool isAllowed);

protected:
    void Update() override;

private:
    std::map<ControlInputType, ControlInput> m_Inputs;
};

} // namespace run
