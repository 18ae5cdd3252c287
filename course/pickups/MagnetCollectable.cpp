#include "course/pickups/MagnetCollectable.h"

#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(MagnetCollectable, "course.MagnetCollectable") {}

void MagnetCollectable::StartMagnet(float, engine::Transform*) {}

} // namespace course
