#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace course
{

class PathElementScript;

// The base of everything that stands on a path element without being track: the obstacles the chisel's front
// contests, and the coin and key pickups. It lives and dies with its element.
class PathObjectScript : public engine::Component
{
    ENGINE_TYPE(PathObjectScript, engine::Component)
public:
    // The nearest path element among the object's ancestors, found at creation; empty outside an element.
    engine::Handle<PathElementScript> path;

    // World z of the end of the owning element (its EndPos plus its world z); 0 outside an element. The
    // chisel takes it as the distance reached when this object ends the run.
    float EndPos() const;

protected:
    // Derived objects override it, call the base first, then set their own state (their resistance).
    void Awake() override;
};

} // namespace course
