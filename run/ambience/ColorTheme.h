#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace run
{

// One colour theme of the course (data only): the camera's background, which the fog follows, the saws'
// colour and the colour of the lines drawn on bricks and walls.
class ColorTheme : public engine::Component
{
    ENGINE_TYPE(ColorTheme, engine::Component)
public:
    engine::Color Background = engine::Color::White();
    engine::Color Obstacle = engine::Color::White();
    engine::Color Brick = engine::Color::Black();
};

} // namespace run
