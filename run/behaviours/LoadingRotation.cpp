/*
 * Turns an object a little each frame, in proportion to frame time.
 */
#include "run/behaviours/LoadingRotation.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace run
{

ENGINE_REGISTER_TYPE(LoadingRotation, "run.LoadingRotation")
{
    type.Field("m_Rotation", &LoadingRotation::m_Rotation);
}

void LoadingRotation::Update()
{
    const float seconds = static_cast<float>(engine::Time::DeltaTime());
    engine::Transform& transform = GetTransform();
    // Multiplying on the right turns about the object's own axes; 90 degrees per second over 0.02
    // s adds 1.8 degrees.
    transform.SetRotation(transform.GetRotation() * engine::Quaternion::Euler(m_Rotation * seconds));
}

} // namespace run
