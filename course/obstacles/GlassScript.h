#pragma once

#include "course/obstacles/BreakableObstacle.h"
#include "course/obstacles/PathObjectScript.h"
#include "engine/core/Handle.h"

#include <optional>

namespace engine
{
class Collider;
struct Vector3;
} // namespace engine

namespace course
{

class GlassVisual;

// A glass pane, or an ice one for players in a cohort. A breaker strong enough shatters it: the shards fly
// away from the breaker, the breaker is sent on through the pane and moved to the layer that ignores the
// shards. Every break counts; a second break repeats the reaction, but two contacts within one physics step
// are one break.
class GlassScript : public PathObjectScript, public BreakableObstacle
{
    ENGINE_TYPE(GlassScript, PathObjectScript)
public:
    // The physics layer of a breaker that went through a pane (assets/config/physics.json).
    static constexpr int kThroughPaneLayer = 19;

    bool m_IsIce = false;
    engine::Handle<GlassVisual> m_Glass;
    engine::Handle<GlassVisual> m_Ice;
    // The first collider among the pane's children, found at creation.
    engine::Handle<engine::Collider> m_Collider;

    // The visual in use: the ice one for a cohort player, the glass one otherwise.
    GlassVisual* GetGlassVisual() const;

    void Break(run::Breaker& breaker) override;

protected:
    void Awake() override;

private:
    void ThrowShards(const GlassVisual& visual, const engine::Vector3& awayFromBreaker) const;
    void SendThrough(run::Breaker& breaker, const engine::Vector3& towardsBreaker) const;

    std::optional<double> m_LastBreakStep; // the physics clock of the last break
};

} // namespace course
