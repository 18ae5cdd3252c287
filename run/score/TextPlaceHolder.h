#pragma once

#include "engine/core/Component.h"

namespace run
{

// Empty marker: its object's world position is where a breakable's floating score text appears.
class TextPlaceHolder : public engine::Component
{
    ENGINE_TYPE(TextPlaceHolder, engine::Component)
};

} // namespace run
