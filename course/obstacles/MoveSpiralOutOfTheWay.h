#pragma once

#include "engine/core/Component.h"
#include "engine/physics/CollisionListener.h"

namespace course
{

// An area that gives each thrown roll entering it a constant sideways pull, once.
class MoveSpiralOutOfTheWay : public engine::Component, public engine::CollisionListener
{
    ENGINE_TYPE(MoveSpiralOutOfTheWay, engine::Component)
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace course
