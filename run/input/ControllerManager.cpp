/*
 * Owns the named control schemes and switches between them, attaching the chosen one and detaching
 * the others through Controller::ActiveListeners.
 */
#include "run/input/ControllerManager.h"

#include "engine/base/Assert.h"

namespace run
{

ENGINE_REGISTER_TYPE(ControllerManager, "run.ControllerManager") {}

Controller& ControllerManager::AddController(std::string name, Controller::Controls controls,
                                             engine::ObjectId owner)
{
    ENGINE_ASSERT(!FindController(name),
                  "ControllerManager.AddController: a scheme named '" + name + "' exists already");
    // Each scheme has its own allocation, so the returned reference and m_ActiveController stay
    // valid when the vector grows.
    m_Controllers.emplace_back(std::move(name), std::make_unique<Controller>(std::move(controls), owner));
    return *m_Controllers.back().second;
}

Controller* ControllerManager::FindController(std::string_view name) const
{
    for (const auto& [key, controller] : m_Controllers)
        if (key == name)
            return controller.get();
    return nullptr;
}

void ControllerManager::ActivateController(std::string_view controllerName)
{
    // The walk goes on after a match, because the scheme to detach may come later in the list.
    // Choosing the scheme already active changes nothing.
    for (const auto& [key, controller] : m_Controllers)
    {
        if (key == controllerName)
        {
            controller->ActiveListeners(true);
            m_ActiveController = controller.get();
            m_ActiveControllerKey = key;
        }
        else if (controller->IsActive())
        {
            controller->ActiveListeners(false);
        }
    }
}

void ControllerManager::OnDestroy(engine::DestroyReason)
{
    // Detaching doesn't depend on m_ActiveController, which may name a scheme that is already
    // inactive.
    for (const auto& [key, controller] : m_Controllers)
        controller->ActiveListeners(false);
}

} // namespace run
