/*
 * Springs an object towards a local position, reading and writing through the laid-out helpers so
 * that UI rectangles work too.
 */
#include "foundation/kit/MoveObjectComponent.h"

#include "engine/core/Transform.h"
#include "engine/math/Smoothing.h"
#include "foundation/kit/LaidOutPosition.h"

namespace foundation
{

ENGINE_REGISTER_TYPE(MoveObjectComponent, "foundation.MoveObjectComponent") {}

void MoveObjectComponent::Awake()
{
    // Without a Destination set afterwards, the object stays where it is.
    Destination = LaidOutLocalPosition(GetTransform());
}

bool MoveObjectComponent::StepTowardsTarget(float deltaTime)
{
    engine::Transform& transform = GetTransform();
    const engine::Vector3 position =
        engine::SmoothDamp(LaidOutLocalPosition(transform), Destination, velocity, SmoothTime, deltaTime);
    // Distance is then measured from the position just written, not the one read.
    SetLaidOutLocalPosition(transform, position);
    return engine::Vector3::Distance(position, Destination) <= 0.01f;
}

void MoveObjectComponent::WriteTarget()
{
    SetLaidOutLocalPosition(GetTransform(), Destination);
}

} // namespace foundation
