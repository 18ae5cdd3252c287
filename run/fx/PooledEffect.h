#pragma once

#include "engine/core/Component.h"

#include <string_view>

namespace run
{

// Base of the effect objects that live in a named pool of the scene's PoolManager: each time the object is
// enabled it schedules Hide, which gives the object back to its pool. A newer enable replaces the pending
// Hide, so an object that a limited pool takes back and hands out again gets its full time anew. Hide still
// runs while the object is inactive (an effect hidden by someone else is freed all the same); freeing an
// object that is already free changes nothing.
class PooledEffect : public engine::Component
{
    ENGINE_TYPE(PooledEffect, engine::Component)
public:
    // Gives the object back to its pool; without a PoolManager in the scene, logs and deactivates the object.
    // Scheduled by name on enable.
    void Hide();

protected:
    // The name of the pool the object came from.
    virtual std::string_view PoolName() const = 0;
    // Seconds of game time from enable to Hide, read at each enable.
    virtual float HideDelay() const = 0;
    // Called first on every enable and last on every disable.
    virtual void OnShown() {}
    virtual void OnHidden() {}

    void OnEnable() final;
    void OnDisable() final;
};

} // namespace run
