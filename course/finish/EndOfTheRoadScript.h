#pragma once

#include "engine/core/Component.h"
#include "engine/physics/CollisionListener.h"

namespace course
{

// The end of a finish-line element: the chisel's front entering it in PLAY or FINISH wins the run, unless
// the road was stopped (a replayed finish line took over).
class EndOfTheRoadScript : public engine::Component, public engine::CollisionListener
{
    ENGINE_TYPE(EndOfTheRoadScript, engine::Component)
public:
    bool Stopped = false;

    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace course
