#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine
{
class Rigidbody;
}

namespace run
{

// Keeps the object's rigid body awake: at each physics step a body the physics engine has put to sleep is
// woken before the simulation runs. Removes itself at creation when the object has no body.
class NeverSleep : public engine::Component
{
    ENGINE_TYPE(NeverSleep, engine::Component)
public:
    engine::Handle<engine::Rigidbody> RB; // taken at creation

protected:
    void Awake() override;
    void FixedUpdate() override;
};

} // namespace run
