#include "foundation/kit/MoveObjectComponent.h"

#include "engine/core/Transform.h"
#include "engine/math/Smoothing.h"

namespace foundation
{

ENGINE_REGISTER_TYPE(MoveObjectComponent, "foundation.MoveObjectComponent") {}

void MoveObjectComponent::Awake()
{
    Destination = GetTransform().GetLocalPosition();
}

bool MoveObjectComponent::StepTowardsTarget(float deltaTime)
{
    engine::Transform& transform = GetTransform();
    const engine::Vector3 position =
        engine::SmoothDamp(transform.GetLocalPosition(), Destination, velocity, SmoothTime, deltaTime);
    transform.SetLocalPosition(position);
    return engine::Vector3::Distance(position, Destination) <= 0.01f;
}

void MoveObjectComponent::WriteTarget()
{
    GetTransform().SetLocalPosition(Destination);
}

} // namespace foundation
