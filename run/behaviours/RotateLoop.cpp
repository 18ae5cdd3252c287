/*
 * Adds the same Euler step to the rotation at each update; multiplying it on the right makes it
 * act about the object's own axes.
 */
#include "run/behaviours/RotateLoop.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace run
{

ENGINE_REGISTER_TYPE(RotateLoop, "run.RotateLoop")
{
    type.Field("m_Rotation", &RotateLoop::m_Rotation);
}

void RotateLoop::Update()
{
    engine::Transform& transform = GetTransform();
    transform.SetRotation(transform.GetRotation() * engine::Quaternion::Euler(m_Rotation));
}

} // namespace run
