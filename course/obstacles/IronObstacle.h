#pragma once

#include "course/obstacles/SturdyObstacle.h"

namespace course
{

// An iron block on the track: nothing but a fever chisel or the glove gets past it, and breaking it does
// nothing.
class IronObstacle : public SturdyObstacle
{
    ENGINE_TYPE(IronObstacle, SturdyObstacle)
};

} // namespace course
