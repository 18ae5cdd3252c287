#pragma once

#include "course/obstacles/SturdyObstacle.h"

namespace course
{

// A scale (its needle is a ScaleIndicatorScript) on the track: nothing but a fever chisel or the glove gets
// past it, and breaking it does nothing.
class ScaleScript : public SturdyObstacle
{
    ENGINE_TYPE(ScaleScript, SturdyObstacle)
};

} // namespace course
