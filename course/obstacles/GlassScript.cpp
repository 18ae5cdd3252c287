/*
 * Picks one of two looks for a pane at creation and runs its break. Awake settles the choice in
 * m_IsIce, and GetGlassVisual follows it from then on. Break swaps the models, disables the
 * collider, and uses the direction from pane to breaker both to throw the shards and to send the
 * breaker on, before it raises OnBreak.
 */
#include "course/obstacles/GlassScript.h"

#include "course/obstacles/GlassVisual.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "run/breaking/Breaker.h"
#include "sdk/Corvex.h"

#include <string>

namespace course
{

ENGINE_REGISTER_TYPE(GlassScript, "course.GlassScript")
{
    type.Field("m_Glass", &GlassScript::m_Glass)
        .Field("m_Ice", &GlassScript::m_Ice)
        .Implements<run::IBreakable>();
}

namespace
{

constexpr int kResistance = 1;
constexpr float kShardMinPush = 30;
constexpr float kShardMaxPush = 60;
constexpr float kThroughSpeed = 15;
// The cohort name of a player in no cohort.
constexpr const char* kNoCohort = "Default";

bool InAnyCohort()
{
    const std::string cohort = sdk::Corvex::GetPlayerCohortName();
    return !cohort.empty() && cohort != kNoCohort;
}

} // namespace

void GlassScript::Awake()
{
    PathObjectScript::Awake();
    m_Collider = GetComponentInChildren<engine::Collider>();
    // Asked once: a cohort assigned later does not change this pane's look.
    m_IsIce = InAnyCohort();
    if (GlassVisual* ice = m_Ice.Get())
        ice->InitDisplay(m_IsIce);
    if (GlassVisual* glass = m_Glass.Get())
        glass->InitDisplay(!m_IsIce);
    SetResistance(kResistance);
}

GlassVisual* GlassScript::GetGlassVisual() const
{
    return m_IsIce ? m_Ice.Get() : m_Glass.Get();
}

void GlassScript::Break(run::Breaker& breaker)
{
    const double step = engine::Time::FixedTime();
    // Exact comparison works because contacts of one step read the same clock value. The optional
    // is empty until the first break, so a break at time 0 still counts.
    if (m_LastBreakStep == step)
        return;
    m_LastBreakStep = step;
    GlassVisual* visual = GetGlassVisual();
    // Shown before the throw, so that the shards under the broken model are active when they are
    // pushed.
    if (visual)
        visual->ShowBroken();
    if (engine::Collider* collider = m_Collider.Get())
        collider->SetEnabled(false);
    const engine::Vector3 towardsBreaker =
        (breaker.GetTransform().GetPosition() - GetTransform().GetPosition()).Normalized();
    if (visual)
        ThrowShards(*visual, -towardsBreaker);
    SendThrough(breaker, towardsBreaker);
    // Raised last, so listeners find the pane broken and the breaker already redirected.
    run::Breaker::OnBreak.Raise(breaker, *this);
}

void GlassScript::ThrowShards(const GlassVisual& visual, const engine::Vector3& awayFromBreaker) const
{
    for (const engine::Handle<engine::Rigidbody>& shard : visual.BrokenParts)
    {
        if (!shard)
            continue;
        // Clears what an earlier break left, so repeated throws do not add up.
        shard->SetVelocity(engine::Vector3::Zero());
        // Each shard draws its own push, which spreads them apart. As an impulse it is divided by
        // mass: 30 on a shard of mass 2 gives 15 units/s.
        shard->AddForce(awayFromBreaker * engine::Random::Range(kShardMinPush, kShardMaxPush),
                        engine::ForceMode::Impulse);
    }
}

void GlassScript::SendThrough(run::Breaker& breaker, const engine::Vector3& towardsBreaker) const
{
    if (engine::Rigidbody* body = breaker.GetComponent<engine::Rigidbody>())
    {
        body->SetVelocity(engine::Vector3::Zero());
        // For a breaker straight in front, towardsBreaker equals Forward, so the sum is Forward *
        // (1 - 15): 14 units/s out through the back.
        body->AddForce(towardsBreaker - GetTransform().Forward() * kThroughSpeed,
                       engine::ForceMode::VelocityChange);
    }
    // Applied even to a breaker without a rigid body, and not undone here.
    breaker.GetGameObject().SetLayer(kThroughPaneLayer);
}

} // namespace course
