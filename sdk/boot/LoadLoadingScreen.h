#pragma once

#include "engine/core/Component.h"

namespace sdk
{

// Guard for a scene started directly: when no loading scene has woken in this process, it loads build index
// 0 in place of everything; otherwise it removes its own object.
class LoadLoadingScreen : public engine::Component
{
    ENGINE_TYPE(LoadLoadingScreen, engine::Component)
public:
    static constexpr int kLoadingSceneIndex = 0;

    void Awake() override;
};

} // namespace sdk
