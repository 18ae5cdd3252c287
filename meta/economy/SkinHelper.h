#pragma once

#include "engine/core/Component.h"

#include <string>

namespace meta
{

// The player's skins over the shop. Until the shop exists no skin is equipped.
class SkinHelper : public engine::Component
{
    ENGINE_TYPE(SkinHelper, engine::Component)
public:
    // The name of the equipped skin; empty when none is.
    std::string GetCurrentSkin() const;
};

} // namespace meta
