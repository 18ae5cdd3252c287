#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine
{
class Rigidbody;
}

namespace course
{

// A gate of two doors that a button throws open.
class GateScript : public engine::Component
{
    ENGINE_TYPE(GateScript, engine::Component)
public:
    engine::Handle<engine::Rigidbody> Door1;
    engine::Handle<engine::Rigidbody> Door2;

    // Both doors become simulated and interpolated and are pushed along the track.
    void Open();
};

} // namespace course
