#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/ObjectTable.h"
#include "run/input/ControlInput.h"

#include <map>

namespace run
{

class InputManager;

// A control scheme: what each pointer phase does. While active, one relay per phase listens to the input
// manager's phase of the same type and calls the action with the pointer position. The input manager is the
// one in the scene when the controller is made; if it goes, the scheme simply receives nothing.
//
// A controller detaches its relays when it is destroyed, so an action never runs after its controller is
// gone. It is neither copied nor moved (its relays are tied to it): hold it by pointer.
class Controller
{
public:
    using Action = std::function<void(engine::Vector2 screenPosition)>;
    using Controls = std::map<ControlInputType, Action>;

    // `controls` maps phases to actions; empty actions are skipped. When `owner` is set (the component whose
    // state the actions touch), the relays are skipped once that object is destroyed.
    explicit Controller(Controls controls, engine::ObjectId owner = {});
    ~Controller();
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    // The input manager found when the controller was made; nullptr when there was none or it is gone.
    InputManager* GetInputManager() const;

    // True while the relays are attached.
    bool IsActive() const { return m_IsActive; }

    // Attaches (true) or detaches (false) the relays; asking for the state already in force changes nothing,
    // so a scheme is never attached twice. Without an input manager, activating logs an error and the
    // scheme stays inactive. Returns the controller itself.
    Controller& ActiveListeners(bool isActive);

private:
    struct Relay
    {
        ControlInput::OnControlTriggeredEvent call;
        engine::EventToken token;
    };

    void Attach();
    void Detach();

    engine::Handle<InputManager> m_InputManager;
    bool m_IsActive = false;
    engine::ObjectId m_Owner;
    Controls m_Controls;
    std::map<ControlInputType, Relay> m_Actions;
};

} // namespace run
