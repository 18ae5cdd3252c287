/*
 * Polls the pointer once a frame and offers its position to each phase, which decides for itself
 * whether to fire.
 */
#include "run/input/InputManager.h"

#include "engine/input/Input.h"

namespace run
{

ENGINE_REGISTER_TYPE(InputManager, "run.InputManager") {}

InputManager::InputManager()
{
    m_Inputs.emplace(ControlInputType::TAP_ENTER,
                     ControlInput([] { return engine::Input::GetPointerDown(); }));
    m_Inputs.emplace(ControlInputType::TAP_STAY, ControlInput([] { return engine::Input::GetPointer(); }));
    m_Inputs.emplace(ControlInputType::TAP_EXIT, ControlInput([] { return engine::Input::GetPointerUp(); }));
}

void InputManager::AllowAllInput(bool isAllowed)
{
    // Takes effect at each phase's next check: a TAP_ENTER listener that forbids input also stops
    // TAP_STAY in the same frame.
    for (auto& [type, input] : m_Inputs)
        input.SetInputAllowed(isAllowed);
}

void InputManager::Update()
{
    const engine::ScreenPoint pointer = engine::Input::PointerPosition();
    const engine::Vector2 position(pointer.x, pointer.y);
    for (auto& [type, input] : m_Inputs)
        input.Check(position);
}

} // namespace run
