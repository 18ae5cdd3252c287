#pragma once

#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace engine
{

class Collider;

// The physics world's settings and queries. The world steps once per runtime physics step (after the
// FixedUpdate pass) by Time::FixedDeltaTime(): moved static colliders and triggers are synced from their
// transforms, the world steps, dynamic bodies are written back to their transforms, then enter callbacks are
// dispatched (see CollisionListener).
class Physics
{
public:
    // Adds the step to the runtime's frame; calling it again does nothing. Bodies, colliders and joints call
    // it when enabled.
    static void Install();
    // Empties the world, forgets pairs, layers, ignored pairs and settings, and forgets the hook. Call it
    // before Runtime::ResetForTests (which frees objects without callbacks and removes every hook), and
    // Install after it.
    static void ResetForTests();
    // One step of `seconds` with its callbacks, as the runtime's hook runs it (benchmarks call it directly).
    static void Step(double seconds);

    // World units/s², default (0, -9.81, 0).
    static Vector3 GetGravity();
    static void SetGravity(const Vector3& gravity);

    // Whether queries with QueryTriggerInteraction::UseGlobal report triggers (default true).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // The layer collision matrix (symmetric; every pair collides by default). It filters contacts, trigger
    // overlaps and their callbacks; queries use their own layer mask.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Replaces the matrix from data: {"ignore": [[layerA, layerB], ...]}, every other pair colliding. Bad
    // entries are logged (naming `source` and the entry) and skipped. Returns false when anything was wrong.
    static bool LoadCollisionMatrix(const nlohmann::json& data, std::string_view source);
    // The bit of a layer in a layer mask.
    static constexpr uint32_t LayerBit(int layer) { return 1u << layer; }

    // Makes two colliders pass through each other (and stop reporting) until called with ignore = false.
    static void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);

    // The nearest hit along the ray within maxDistance; `direction` need not be normalised (zero: no hit).
    static std::optional<RaycastHit>
    Raycast(const Vector3& origin, const Vector3& direction,
            float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = kAllLayers,
            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider the ray hits within maxDistance, once each at its nearest hit, nearest first.
    static std::vector<RaycastHit>
    RaycastAll(const Vector3& origin, const Vector3& direction,
               float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = kAllLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider touching or inside the sphere. Pointers are valid until the end of the frame.
    static std::vector<Collider*>
    OverlapSphere(const Vector3& center, float radius, uint32_t layerMask = kAllLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

} // namespace engine
