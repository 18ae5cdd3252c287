/*
 * Registers the type and its two fields for loading, and has each instance destroy itself in
 * Awake.
 */
#include "run/camera/MoveCameraBack.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Runtime.h"

namespace run
{

ENGINE_REGISTER_TYPE(MoveCameraBack, "run.MoveCameraBack")
{
    type.Field("SmoothTime", &MoveCameraBack::SmoothTime).Field("Factor", &MoveCameraBack::Factor);
}

void MoveCameraBack::Awake()
{
    engine::Runtime::Destroy(this);
}

} // namespace run
