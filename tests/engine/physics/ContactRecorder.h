#pragma once

#include "engine/core/Component.h"
#include "engine/physics/CollisionListener.h"

#include <functional>
#include <string>
#include <vector>

namespace engine::testing
{

// Records the enter callbacks its object receives; `onCollision` / `onTrigger` run inside the callback.
class ContactRecorder : public Component, public CollisionListener
{
    ENGINE_TYPE(ContactRecorder, Component)
public:
    std::vector<Collision> collisions;
    std::vector<std::string> triggers; // names of the other colliders' objects
    std::function<void(const Collision&)> onCollision;
    std::function<void(Collider&)> onTrigger;

    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;
};

} // namespace engine::testing
