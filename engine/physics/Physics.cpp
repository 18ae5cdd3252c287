/*
 * Static front of the one PhysicsWorld, which PhysicsWorld::Get() creates on first use. Most calls
 * pass straight through; the work done here is checking layer numbers, turning a query's trigger
 * choice into a plain yes or no, reading the layer matrix from JSON and hooking the step into the
 * frame. Install adds that hook once, guarded by a flag that ResetForTests clears together with
 * the world.
 */
#include "engine/physics/Physics.h"

#include "engine/base/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TestReset.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionListener.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine
{

ENGINE_REGISTER_TYPE(CollisionListener, "engine.CollisionListener")
{
    type.Interface();
}

namespace
{

// A second hook would step the world twice in each physics step.
bool s_Installed = false;

bool HitsTriggers(QueryTriggerInteraction triggers)
{
    switch (triggers)
    {
    case QueryTriggerInteraction::Ignore:
        return false;
    case QueryTriggerInteraction::Collide:
        return true;
    case QueryTriggerInteraction::UseGlobal:
        break;
    }
    // UseGlobal ends up here. The setting is read at each query, so a change counts from the next
    // query on.
    return PhysicsWorld::Get().QueriesHitTriggers();
}

bool IsLayer(int layer)
{
    return layer >= 0 && layer < kLayerCount;
}

} // namespace

void Physics::Install()
{
    if (s_Installed)
        return;
    s_Installed = true;
    // The world is looked up on each run instead of being captured, so the hook holds no pointer
    // that a reset would leave dangling.
    Runtime::AddHook(FramePhase::PhysicsStep, [] { PhysicsWorld::Get().Step(Time::FixedDeltaTime()); });
}

void Physics::ResetForTests()
{
    PhysicsWorld::Reset();
    s_Installed = false;
}
ENGINE_REGISTER_TEST_RESET(BeforeObjects, Physics, &Physics::ResetForTests);

void Physics::Step(double seconds)
{
    PhysicsWorld::Get().Step(seconds);
}

Vector3 Physics::GetGravity()
{
    return PhysicsWorld::Get().GetGravity();
}

void Physics::SetGravity(const Vector3& gravity)
{
    PhysicsWorld::Get().SetGravity(gravity);
}

bool Physics::QueriesHitTriggers()
{
    return PhysicsWorld::Get().QueriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool hit)
{
    PhysicsWorld::Get().SetQueriesHitTriggers(hit);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    ENGINE_ASSERT(IsLayer(layerA) && IsLayer(layerB), "Physics::IgnoreLayerCollision: layer out of 0..31");
    // The world's matrix records which layers collide, the opposite of `ignore`; hence the
    // negation here and in GetIgnoreLayerCollision.
    PhysicsWorld::Get().SetLayerCollision(layerA, layerB, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB)
{
    ENGINE_ASSERT(IsLayer(layerA) && IsLayer(layerB), "Physics::GetIgnoreLayerCollision: layer out of 0..31");
    return !PhysicsWorld::Get().LayersCollide(layerA, layerB);
}

bool Physics::LoadCollisionMatrix(const nlohmann::json& data, std::string_view source)
{
    PhysicsWorld& world = PhysicsWorld::Get();
    // Done before the data is looked at: data that is rejected below leaves every pair colliding,
    // not the previous matrix.
    world.ResetLayerMatrix();
    if (!data.is_object() || !data.contains("ignore"))
    {
        Log::Error("Physics::LoadCollisionMatrix: {}: expected an object with the key \"ignore\"", source);
        return false;
    }
    const nlohmann::json& ignore = data["ignore"];
    if (!ignore.is_array())
    {
        Log::Error("Physics::LoadCollisionMatrix: {}: \"ignore\" must be an array of layer pairs", source);
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < ignore.size(); ++i)
    {
        const nlohmann::json& pair = ignore[i];
        // The order of the tests matters: the kind, the size and the element types are settled
        // before get<int>() reads a value, so [1] or ["a", 2] is logged and skipped instead of
        // failing inside the JSON library.
        const bool valid = pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() &&
                           pair[1].is_number_integer() && IsLayer(pair[0].get<int>()) &&
                           IsLayer(pair[1].get<int>());
        if (!valid)
        {
            Log::Error("Physics::LoadCollisionMatrix: {}: ignore[{}] = {} is not a pair of layers 0..31",
                       source, i, pair.dump());
            ok = false;
            continue;
        }
        world.SetLayerCollision(pair[0].get<int>(), pair[1].get<int>(), false);
    }
    return ok;
}

void Physics::IgnoreCollision(const Collider& a, const Collider& b, bool ignore)
{
    PhysicsWorld::Get().SetIgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b)
{
    return PhysicsWorld::Get().IsIgnored(a, b);
}

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                           uint32_t layerMask, QueryTriggerInteraction triggers)
{
    // The final false asks for the nearest hit only, so the list holds one entry at most.
    std::vector<RaycastHit> hits =
        PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, HitsTriggers(triggers), false);
    if (hits.empty())
        return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction triggers)
{
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, HitsTriggers(triggers),
                                       true);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers)
{
    return PhysicsWorld::Get().OverlapSphere(center, radius, layerMask, HitsTriggers(triggers));
}

} // namespace engine
