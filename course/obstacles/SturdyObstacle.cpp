/*
 * Sets the high resistance shared by obstacles whose break has no effect.
 */
#include "course/obstacles/SturdyObstacle.h"

#include "engine/core/TypeInfo.h"

namespace course
{

ENGINE_REGISTER_TYPE(SturdyObstacle, "course.SturdyObstacle")
{
    type.Implements<run::IBreakable>();
}

namespace
{

constexpr int kResistance = 10;

} // namespace

// Pure virtual, yet it needs this body, because derived destructors call it.
SturdyObstacle::~SturdyObstacle() = default;

void SturdyObstacle::Awake()
{
    PathObjectScript::Awake();
    SetResistance(kResistance);
}

} // namespace course
