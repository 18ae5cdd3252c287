#pragma once

#include "course/obstacles/SturdyObstacle.h"

namespace course
{

// A tree on the track: nothing but a fever chisel or the glove gets past it, and breaking it does nothing.
class TreeObstacleScript : public SturdyObstacle
{
    ENGINE_TYPE(TreeObstacleScript, SturdyObstacle)
};

} // namespace course
