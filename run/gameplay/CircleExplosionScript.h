#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace run
{

class CircleScript;

// A one-shot expanding ring: at its first frame the circle's width and radius jump to their start values and
// ease to their end values over SmoothTime seconds.
class CircleExplosionScript : public engine::Component
{
    ENGINE_TYPE(CircleExplosionScript, engine::Component)
public:
    engine::Handle<CircleScript> Circle; // may be empty: nothing happens
    float StartWidth = 0;
    float StartRadius = 0;
    float EndWidth = 0;
    float EndRadius = 0;
    float SmoothTime = 0; // s

protected:
    void Start() override;
};

} // namespace run
