#pragma once

#include "course/obstacles/BreakableObstacle.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"
#include "engine/math/Vector3.h"

namespace course
{

// A target: anything that touches it breaks it (resistance 0), but it is no path object, so the chisel's
// front never contests it. It breaks once, and its break counts. A target that inherits speed measures its
// own motion each frame and gives it to its pieces when it breaks.
class Target : public engine::Component, public BreakableObstacle
{
    ENGINE_TYPE(Target, engine::Component)
public:
    engine::Handle<engine::GameObject> TargetUnbroken;
    engine::Handle<engine::GameObject> TargetBroken;
    engine::TemplateRef TargetExplosionRef;
    bool InheritsSpeed = false;
    bool Broken = false;
    engine::Vector3 InheritedSpeed;   // world units per second, measured each frame when InheritsSpeed
    engine::Vector3 PreviousPosition; // the world position at the last measure

    void Break(run::Breaker& breaker) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void ShowBrokenModel();
};

} // namespace course
