#pragma once

#include "engine/core/EnumInfo.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace engine
{

class Collider;
class GameObject;
class Rigidbody;

// How AddForce and AddTorque read their vector.
enum class ForceMode
{
    Force,          // newtons (kg·units/s²), spread over the step, scaled by 1/mass
    Acceleration,   // units/s², spread over the step, mass ignored
    Impulse,        // kg·units/s, applied at once, scaled by 1/mass
    VelocityChange, // units/s, applied at once, mass ignored
};
ENGINE_REGISTER_ENUM(ForceMode, {{"Force", ForceMode::Force},
                                 {"Acceleration", ForceMode::Acceleration},
                                 {"Impulse", ForceMode::Impulse},
                                 {"VelocityChange", ForceMode::VelocityChange}})

// Whether a query reports trigger colliders. UseGlobal follows Physics::QueriesHitTriggers (true by default).
enum class QueryTriggerInteraction
{
    UseGlobal,
    Ignore,
    Collide,
};

// Whether Rigidbody::InterpolatedPosition/Rotation blend the last two steps or read the last one.
enum class RigidbodyInterpolation
{
    None,
    Interpolate,
};
ENGINE_REGISTER_ENUM(RigidbodyInterpolation, {{"None", RigidbodyInterpolation::None},
                                              {"Interpolate", RigidbodyInterpolation::Interpolate}})

// The axis a capsule collider runs along, in its object's local frame.
enum class CapsuleDirection
{
    X,
    Y,
    Z,
};
ENGINE_REGISTER_ENUM(CapsuleDirection,
                     {{"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z}})

// Every layer (a layer mask with all 32 bits set).
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr int kLayerCount = 32;

// One point of a contact, in world units. `normal` points from the other collider towards this one.
// The collider pointers are valid for the duration of the callback that receives them.
struct ContactPoint
{
    Vector3 point;
    Vector3 normal;
    float separation = 0; // negative when the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives: the other side of the pair, as seen from the receiver. Pointers are valid
// for the duration of the callback; keep handles if they are needed later.
struct Collision
{
    Collider* collider = nullptr;   // the other collider
    Rigidbody* rigidbody = nullptr; // the other collider's body; nullptr for a static collider
    GameObject* gameObject = nullptr;
    // The other side's velocity minus the receiver's at the start of the step, units/s.
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts; // at least one
};

// A ray cast hit. `collider` is valid until the end of the frame (destruction is deferred).
struct RaycastHit
{
    Vector3 point;
    Vector3 normal;     // the surface normal at the hit, world space
    float distance = 0; // from the ray's origin, world units
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // nullptr for a static collider
};

} // namespace engine
