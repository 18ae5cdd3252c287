#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine
{
class Button;
}

namespace sdk
{

// A debug button (the debug cohort actions of ABTestLoader are bound to such buttons in scene data): it finds
// the button among its children when it wakes, and at its first frame stays active only in a debug build.
class ABTestButton : public engine::Component
{
    ENGINE_TYPE(ABTestButton, engine::Component)
public:
    engine::Button* GetButton() const { return m_Button.Get(); }

    void Awake() override;
    void Start() override;

private:
    engine::Handle<engine::Button> m_Button;
};

} // namespace sdk
