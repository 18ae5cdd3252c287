/*
 * Links a scheme's actions to the input manager's phases and cuts the link again. The constructor
 * wraps each action in a relay, attaching stores a token per relay, and detaching spends those
 * tokens.
 */
#include "run/input/Controller.h"

#include "engine/core/Log.h"
#include "run/input/InputManager.h"

namespace run
{

Controller::Controller(Controls controls, engine::ObjectId owner)
    : m_InputManager(InputManager::Instance()), m_Owner(owner), m_Controls(std::move(controls))
{
    for (const auto& [type, action] : m_Controls)
    {
        // No relay is made for an empty action, since calling an empty std::function throws.
        if (!action)
            continue;
        m_Actions[type].call = [action = action](engine::Vector2 screenPosition) { action(screenPosition); };
    }
}

Controller::~Controller()
{
    ActiveListeners(false);
}

InputManager* Controller::GetInputManager() const
{
    return m_InputManager.Get();
}

Controller& Controller::ActiveListeners(bool isActive)
{
    if (isActive && !m_IsActive)
        Attach();
    else if (!isActive && m_IsActive)
        Detach();
    return *this;
}

void Controller::Attach()
{
    InputManager* manager = GetInputManager();
    if (!manager)
    {
        engine::Log::Error(
            "Controller.ActiveListeners: no InputManager in the scene; the control scheme stays "
            "inactive");
        return;
    }
    m_IsActive = true;
    // The lookup throws for a missing phase; InputManager's constructor fills all three.
    for (auto& [type, relay] : m_Actions)
        relay.token = manager->Inputs().at(type).OnControlTriggered.Subscribe(relay.call, m_Owner);
}

void Controller::Detach()
{
    m_IsActive = false;
    InputManager* manager = GetInputManager();
    for (auto& [type, relay] : m_Actions)
    {
        if (manager)
            manager->Inputs().at(type).OnControlTriggered.Unsubscribe(relay.token);
        // Cleared even when the manager is gone, so no stale token survives into a later attach.
        relay.token = {};
    }
}

} // namespace run
