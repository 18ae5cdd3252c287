#pragma once

#include "engine/core/Component.h"

namespace course
{

// A marker with no data and no behaviour: it tags the path elements that carry a rotary platform.
class RotaryPlatform : public engine::Component
{
    ENGINE_TYPE(RotaryPlatform, engine::Component)
};

} // namespace course
