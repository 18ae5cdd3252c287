#pragma once

#include "engine/core/Component.h"

namespace run
{

// Marks the root of the magnet effect template, so that FxManager::CreateMagnetFx can hand back a typed
// component. No behaviour of its own.
class MagnetFx final : public engine::Component
{
    ENGINE_TYPE(MagnetFx, engine::Component)
};

} // namespace run
