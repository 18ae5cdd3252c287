/*
 * Moves a prop along world z every frame, scaling Speed by the frame's delta time so that the
 * drift does not depend on frame rate.
 */
#include "course/background/Props.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace course
{

ENGINE_REGISTER_TYPE(Props, "course.Props")
{
    type.Field("Speed", &Props::Speed);
}

void Props::Update()
{
    engine::Transform& transform = GetTransform();
    transform.SetPosition(transform.GetPosition() +
                          engine::Vector3(0, 0, Speed * static_cast<float>(engine::Time::DeltaTime())));
}

} // namespace course
