#pragma once

#include "engine/core/Component.h"

namespace course
{

// Marks an object as a magnet; no data, no behaviour.
class Magnet : public engine::Component
{
    ENGINE_TYPE(Magnet, engine::Component)
};

} // namespace course
