#pragma once

#include "engine/core/Component.h"

namespace course
{

// Marks the wood hoop of its path element type; no data, no behaviour.
class WoodHoopScript : public engine::Component
{
    ENGINE_TYPE(WoodHoopScript, engine::Component)
};

} // namespace course
