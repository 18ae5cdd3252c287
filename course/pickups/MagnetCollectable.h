#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <memory>
#include <vector>

namespace engine
{
class Collider;
class Material;
class Rigidbody;
class TrailRenderer;
class Transform;
} // namespace engine

namespace course
{

enum class MagnetState
{
    Waiting = 0,
    Levitate = 1,
    Attracted = 2,
};

// A piece of debris (a broken saw's piece, a wall's pooled brick) that, in its cohort, levitates after a
// delay and flies to the chisel, shrinking, where it is collected.
class MagnetCollectable : public engine::Component
{
    ENGINE_TYPE(MagnetCollectable, engine::Component)
public:
    static constexpr float kMaxSpeed = 35;
    static constexpr float kStartSpeed = 25;
    static constexpr float kAcceleration = 3; // units per second, per second
    static constexpr float kCatchUpSpeed = 6; // added while the piece is behind its target
    static constexpr float kLevitateSeconds = 0.2f;
    static constexpr float kCollectedScale = 0.4f; // absolute local scale at the collection distance

    engine::Handle<engine::Rigidbody> m_Rigidbody;             // found at creation; may be empty
    std::vector<engine::Handle<engine::Collider>> m_Colliders; // among its children, found at creation
    bool m_AbActif =
        false; // the player's cohort is "MagnetWrecks"; without it the piece never moves by itself
    MagnetState State = MagnetState::Waiting;
    engine::Handle<engine::TrailRenderer> m_TrailRenderer; // added when the flight starts
    engine::Color m_ColorStart = engine::Color(1, 1, 1, 0.5f);
    engine::Color m_ColorEnd = engine::Color(1, 1, 1, 0);
    std::shared_ptr<engine::Material> m_TrailMaterial; // may be null
    engine::Vector3 m_OriginalScale;                   // local scale at creation
    float m_CollectionSqrDistance = 5;
    float m_StartShrinkSqrDistance = 50;
    // What it flies to: the target given to StartMagnet, else the level manager's chisel (looked up again at
    // the flight's start when it was absent at creation).
    engine::Handle<engine::Transform> m_Target;
    double m_MagnetStartTimer = 0; // game time when the flight started

    float Speed() const { return m_Speed; }
    // Clamped to [0, kMaxSpeed].
    void SetSpeed(float speed);
    // Seconds of game time since the flight started.
    float TimeSinceStart() const;

    // Schedules the flight `delay` seconds from now, towards `target` when one is given (else the chisel).
    // Nothing outside the cohort.
    void StartMagnet(float delay, engine::Transform* target);
    void ActiveMagnet();
    // Collected: back to Waiting at its original size, the object deactivated, a wreck-collect effect.
    void DeActivateMagnet();
    void EnableColliders(bool enable);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    float m_Speed = kStartSpeed;
    engine::RoutineHandle m_StartRoutine;

    engine::Routine ActiveMagnetAfter(float delay);
    void AddTrail();
    // The point the piece aims at, minus the piece's own aim point.
    engine::Vector3 ToAimPoint(const engine::Vector3& target) const;
    void Shrink(float sqrDistance);
    void Steer(const engine::Vector3& toAim, const engine::Vector3& target);
};

} // namespace course
