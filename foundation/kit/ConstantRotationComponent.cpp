/*
 * Turns an object at a rate independent of the frame rate: at 90 degrees per second, a 0.02 s
 * frame adds 1.8 degrees.
 */
#include "foundation/kit/ConstantRotationComponent.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace foundation
{

ENGINE_REGISTER_TYPE(ConstantRotationComponent, "foundation.ConstantRotationComponent") {}

void ConstantRotationComponent::Update()
{
    engine::Transform& transform = GetTransform();
    transform.SetEulerAngles(transform.GetEulerAngles() +
                             Speed * static_cast<float>(engine::Time::DeltaTime()));
}

} // namespace foundation
