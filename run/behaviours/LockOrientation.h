#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace run
{

// Keeps the object's world orientation as it was at creation, whatever its parents do: the world Euler
// angles are put back every frame.
class LockOrientation : public engine::Component
{
    ENGINE_TYPE(LockOrientation, engine::Component)
public:
    engine::Vector3 InitEulerAngles; // world, degrees; taken at creation

protected:
    void Awake() override;
    void Update() override;
};

} // namespace run
