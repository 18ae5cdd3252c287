#pragma once

#include "engine/core/Component.h"

namespace sdk
{

// Marks the "Preload" scene, the scene of the objects that live for the whole process; it does nothing.
class Preload : public engine::Component
{
    ENGINE_TYPE(Preload, engine::Component)
};

} // namespace sdk
