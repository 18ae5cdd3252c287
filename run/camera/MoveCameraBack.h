#pragma once

#include "engine/core/Component.h"

namespace run
{

// A retired camera helper kept so that content naming it still loads: it removes itself as soon as it is
// created, and nothing else of it runs.
class MoveCameraBack final : public engine::Component
{
    ENGINE_TYPE(MoveCameraBack, engine::Component)
public:
    float SmoothTime = 1.0f; // s
    float Factor = 1.0f;

protected:
    void Awake() override;
};

} // namespace run
