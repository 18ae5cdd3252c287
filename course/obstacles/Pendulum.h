#pragma once

#include "course/obstacles/PathObjectScript.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/TemplateRef.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"
#include "run/breaking/IBreakable.h"

namespace engine
{
class GameObject;
class Rigidbody;
} // namespace engine

namespace course
{

// A weight swinging over the track. Launched once after a delay, kept swinging by a push on each way down;
// broken once, by force by the roll still held on the chisel (which then counts nothing) or by anything
// strong enough; only a thrown roll's break counts.
class Pendulum : public PathObjectScript, public run::IBreakable
{
    ENGINE_TYPE(Pendulum, PathObjectScript)
public:
    // How the swing is launched: across the track, along it, a small random push with no sustain, or not at
    // all.
    enum class PendulumType
    {
        Xaxis = 0,
        Zaxis = 1,
        IDLE = 2,
        FIXED = 3,
    };
    ENGINE_REGISTER_MEMBER_ENUM(PendulumType, {{"Xaxis", PendulumType::Xaxis},
                                               {"Zaxis", PendulumType::Zaxis},
                                               {"IDLE", PendulumType::IDLE},
                                               {"FIXED", PendulumType::FIXED}})

    bool RandomScale = false;
    float ScaleFactor = 1;
    PendulumType PendulumMode = PendulumType::Xaxis;
    float Delay = 1; // seconds before the launch (the upper bound of a draw when RandomDelay)
    bool RandomDelay = true;
    int Sens = 0; // 0: −1 or +1 drawn at the first frame; otherwise a factor on the launch velocity
    engine::Handle<engine::GameObject> TargetUnbroken;
    engine::Handle<engine::GameObject> TargetBroken;
    engine::Handle<engine::Rigidbody> TargetRB; // the swinging weight
    engine::Handle<engine::GameObject> Rope;
    engine::Handle<engine::GameObject> RopeAttach;
    engine::TemplateRef TargetExplosionRef;
    float SustainedOscillationForce = 1; // units/s², downward while the weight falls
    float InitVelocity = 10;             // units/s
    float Gravity = 30;                  // units/s², downward on the weight
    bool Broken = false;
    engine::Vector3 InitScale{0.18f, 0.18f, 0.18f};
    engine::Vector3 PreviousScale;

    int Resistance() const override { return m_Resistance; }
    void SetResistance(int resistance) override { m_Resistance = resistance; }
    void Break(run::Breaker& breaker) override;
    // True for a roll whose body is still kinematic: the roll held by the chisel.
    bool IsForceBreaker(const run::Breaker& breaker) const override;

    // Scales the pendulum to InitScale × factor, the rope keeping its size at the attach point; only with a
    // rope and its attach point.
    void SetTargetScale(float newScaleFactor);
    // After `delay` seconds, sets the weight's interpolation to `newMode`.
    void SetInterpolation(engine::RigidbodyInterpolation newMode, float delay);
    // After `delay` seconds, changes the weight's velocity by `velocity`.
    void GiveInitVelocity(const engine::Vector3& velocity, float delay);
    void CreateExplosionEffect();

    // The velocity the launch gives before the direction factor, by mode; IDLE and FIXED also drop the
    // sustain force.
    engine::Vector3 LaunchVelocity();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    engine::Routine InterpolationAfter(engine::RigidbodyInterpolation mode, float delay);
    engine::Routine VelocityChangeAfter(engine::Vector3 velocity, float delay);
    void ShowBrokenModel();
    // A roll thrown and not already broken off the chisel by an obstacle.
    static bool IsFreeRoll(const run::Breaker& breaker);

    int m_Resistance = 0;
};

} // namespace course
