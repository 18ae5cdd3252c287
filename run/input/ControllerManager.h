#pragma once

#include "engine/core/Component.h"
#include "run/input/Controller.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace run
{

// The chisel's named control schemes, of which at most one is attached at a time. The schemes live as long
// as the manager; destroying it detaches them.
class ControllerManager : public engine::Component
{
    ENGINE_TYPE(ControllerManager, engine::Component)
public:
    using NamedController = std::pair<std::string, std::unique_ptr<Controller>>;

    // The schemes in the order they were added.
    const std::vector<NamedController>& Controllers() const { return m_Controllers; }
    // Adds a scheme under a name not used yet (a second scheme of one name is a programming error) and
    // returns it, inactive. `owner` as for Controller.
    Controller& AddController(std::string name, Controller::Controls controls, engine::ObjectId owner = {});
    // The scheme of that name; nullptr when there is none.
    Controller* FindController(std::string_view name) const;

    // Attaches the scheme named `controllerName` and detaches every other active one, walking the schemes in
    // the order they were added. With no scheme of that name every scheme ends inactive, and ActiveController
    // and ActiveControllerKey keep their values.
    void ActivateController(std::string_view controllerName);

    // The scheme last activated by name; nullptr before the first match.
    Controller* ActiveController() const { return m_ActiveController; }
    const std::string& ActiveControllerKey() const { return m_ActiveControllerKey; }

protected:
    void OnDestroy(engine::DestroyReason reason) override;

private:
    std::vector<NamedController> m_Controllers;
    Controller* m_ActiveController = nullptr; // owned by m_Controllers
    std::string m_ActiveControllerKey;
};

} // namespace run
