/*
 * Works out the band's edges from the transform at each call: x 10 with local scale 4 gives 8 to
 * 12.
 */
#include "course/background/PropsSpawnArea.h"
#include "engine/core/Transform.h"

namespace course
{

ENGINE_REGISTER_TYPE(PropsSpawnArea, "course.PropsSpawnArea") {}

float PropsSpawnArea::WidthMin() const
{
    return GetTransform().GetPosition().x - GetTransform().GetLocalScale().x / 2;
}

float PropsSpawnArea::WidthMax() const
{
    return GetTransform().GetPosition().x + GetTransform().GetLocalScale().x / 2;
}

} // namespace course
