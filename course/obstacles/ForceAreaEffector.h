#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/CollisionListener.h"

#include <vector>

namespace engine
{
class Rigidbody;
}

namespace course
{

// An area that re-aims each body entering it once: up and to the left, keeping its speed.
class ForceAreaEffector : public engine::Component, public engine::CollisionListener
{
    ENGINE_TYPE(ForceAreaEffector, engine::Component)
public:
    // Bodies already re-aimed; weak, so a destroyed roll reads as empty and is dropped.
    std::vector<engine::Handle<engine::Rigidbody>> m_TouchedSpiral;

    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool AlreadyTouched(const engine::Rigidbody& body);
    static void ReAim(engine::Rigidbody& body);
};

} // namespace course
