#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine
{
class Transform;
}

namespace course
{

// A piece of debris (a broken saw's piece, a wall's pooled brick) that, in its cohort, levitates after a
// delay and flies to the chisel, shrinking, where it is collected.
class MagnetCollectable : public engine::Component
{
    ENGINE_TYPE(MagnetCollectable, engine::Component)
public:
    // Schedules the flight `delay` seconds from now, towards `target` when one is given (else the chisel).
    void StartMagnet(float delay, engine::Transform* target);
};

} // namespace course
