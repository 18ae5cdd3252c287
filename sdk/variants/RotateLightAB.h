#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace sdk
{

// The alternative orientation of an object (a light) for the cohort "RotateLight": at its first frame the
// object's local Euler angles become NewEulerAngle (degrees).
class RotateLightAB : public engine::Component
{
    ENGINE_TYPE(RotateLightAB, engine::Component)
public:
    engine::Vector3 NewEulerAngle = engine::Vector3::Zero();

    void Start() override;
};

} // namespace sdk
