#pragma once

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"

#include <memory>

namespace engine
{

struct BodyState;

// A simulated body. Its shape is made of the colliders on its object and its descendants that have no nearer
// body; trigger colliders among them move with it but push nothing. A dynamic body moves under gravity,
// forces and contacts, and its transform follows it after each step; a kinematic body follows its transform
// (or SetPosition/SetRotation) and pushes dynamic bodies. Moving the transform of a body teleports it before
// the next step (its velocity is kept). Velocities are world space: units/s and radians/s. Every setter may
// be called from a contact callback and applies at once.
class Rigidbody final : public Component
{
    ENGINE_TYPE(Rigidbody, Component)
public:
    Rigidbody();
    ~Rigidbody() override;

    float GetMass() const { return m_Mass; }
    void SetMass(float mass); // kg, > 0

    Vector3 GetVelocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3& radiansPerSecond);
    // The velocity of a world point moving with the body.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // Linear and angular drag, per second: each step the velocity is divided by (1 + drag × step).
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float angularDrag);
    // Cap on the angular speed, radians/s (default 7), applied after each step and on SetAngularVelocity.
    float GetMaxAngularVelocity() const { return m_MaxAngularVelocity; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return m_IsKinematic; }
    void SetKinematic(bool kinematic);
    RigidbodyInterpolation GetInterpolation() const { return m_Interpolation; }
    void SetInterpolation(RigidbodyInterpolation interpolation) { m_Interpolation = interpolation; }

    // A resting body sleeps after about 2 s below the sleep speeds; contacts, forces and velocity changes
    // wake it.
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // The body's pose, apart from the transform: setting it moves the body at once (the transform follows
    // after the next step). Reads the transform's pose while the body is not in the world.
    Vector3 GetPosition() const;
    void SetPosition(const Vector3& position);
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& rotation);
    // For rendering between steps: the pose blended from the step before the last to the last, by how far
    // game time has run past the last step; the last step's pose without interpolation.
    Vector3 InterpolatedPosition() const;
    Quaternion InterpolatedRotation() const;
    Vector3 GetWorldCenterOfMass() const;

    // Forces and torques; the "Relative" forms take the vector in the body's local frame. Force and
    // Acceleration act through the next step; Impulse and VelocityChange change the velocity at once. They do
    // nothing on a kinematic body or one not in the world.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPosition,
                            ForceMode mode = ForceMode::Force);

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<Rigidbody>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy(DestroyReason reason) override;

private:
    friend class PhysicsWorld;

    bool IsSimulated() const;

    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    float m_MaxAngularVelocity = 7.0f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    RigidbodyInterpolation m_Interpolation = RigidbodyInterpolation::None;
    Vector3 m_Velocity;                 // kept while the body is not in the world
    Vector3 m_AngularVelocity;          // kept while the body is not in the world
    std::unique_ptr<BodyState> m_State; // the Bullet side; null while not in the world
};

} // namespace engine
