#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"
#include "engine/physics/CollisionListener.h"

namespace course
{

class GateScript;

// A button on the track: whatever enters its trigger pushes it, once; it sinks, plays its effect and opens
// its gate.
class ButtonDoorScript : public engine::Component, public engine::CollisionListener
{
    ENGINE_TYPE(ButtonDoorScript, engine::Component)
public:
    engine::Handle<GateScript> Gate;
    engine::TemplateRef ExplosionRef; // effect played where the button is pushed

    // The first push only: later calls change nothing.
    void PushButton();
    bool IsPushed() const { return m_Pushed; }

    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool m_Pushed = false;
};

} // namespace course
