#pragma once

#include "engine/core/Component.h"

namespace sdk
{

// Guard for a scene started directly: the first one to wake in the process loads "Preload" in place of
// everything; later ones do nothing.
class ForcePreload : public engine::Component
{
    ENGINE_TYPE(ForcePreload, engine::Component)
public:
    static constexpr const char* kMessage = "Start from Main > Force Preload";

    // True when the process starts; false once a guard has loaded "Preload".
    static inline bool isForced = true;

    void Awake() override;

    static void ResetForTests();
};

} // namespace sdk
