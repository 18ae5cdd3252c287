// One physics step of a busy scene, callbacks included, and one overlap-sphere query over it: 140 bricks,
// 50 coin bodies and 20 rolls with convex mesh colliders falling onto a track of 30 static boxes.

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CollisionListener.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace bench
{

// Counts enter callbacks, so that dispatch is part of the measured step.
class HitCounter : public engine::Component, public engine::CollisionListener
{
    ENGINE_TYPE(HitCounter, engine::Component)
public:
    int hits = 0;
    void OnCollisionEnter(const engine::Collision&) override { ++hits; }
    void OnTriggerEnter(engine::Collider&) override { ++hits; }
};
ENGINE_REGISTER_TYPE(HitCounter, "bench.HitCounter")
{
    type.Implements<engine::CollisionListener>();
}

namespace
{

using namespace engine;

// The bricks fill four layers of 35, which the placement in BuildScene relies on.
constexpr int kBricks = 140;
constexpr int kCoins = 50;
constexpr int kRolls = 20;
constexpr int kTrackBoxes = 30;
constexpr float kTrackLength = 60.0f; // the track runs from z = 0 to z = 60
constexpr int kStepsPerScene = 150;   // 3 s: the fall, the first impacts and the piles settling

// A coiled roll: two rings of 16 points, radius 0.6, width 0.5 (the hull is a short cylinder).
std::shared_ptr<const CollisionMesh> RollMesh()
{
    auto mesh = std::make_shared<CollisionMesh>();
    constexpr int kSegments = 16;
    // Ring 0 takes vertices 0 to 15 at x -0.25 and ring 1 takes 16 to 31 at x 0.25, so adding
    // kSegments to an index gives the point opposite.
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < kSegments; ++i)
        {
            const float angle = 6.2831853f * static_cast<float>(i) / kSegments;
            mesh->vertices.emplace_back(ring == 0 ? -0.25f : 0.25f, 0.6f * std::cos(angle),
                                        0.6f * std::sin(angle));
        }
    for (uint32_t i = 0; i < kSegments; ++i)
    {
        // The wrap joins the last point to the first: for i = 15, next is 0. Each segment adds two
        // triangles, for i = 0 these are 0, 1, 16 and 1, 17, 16. The round ends get none.
        const uint32_t next = (i + 1) % kSegments;
        mesh->indices.insert(mesh->indices.end(),
                             {i, next, kSegments + i, next, kSegments + next, kSegments + i});
    }
    return mesh;
}

// Everything that falls is made here; the track boxes are created without a Rigidbody and so stay
// put.
GameObject& Dynamic(const char* name, const Vector3& position, float mass)
{
    GameObject& object = GameObject::Create(name);
    object.GetTransform().SetPosition(position);
    object.AddComponent<Rigidbody>()->SetMass(mass);
    return object;
}

// Resets the engine before creating anything, so that it can be called again in the middle of a
// benchmark and each scene starts from the same layout.
void BuildScene()
{
    Physics::ResetForTests();
    Runtime::ResetForTests();
    Physics::Install();
    for (int i = 0; i < kTrackBoxes; ++i)
    {
        GameObject& box = GameObject::Create("Track");
        // Each box is 2 long and centred half a length in, so the first covers z 0 to 2 and the
        // last 58 to 60. A centre at y -0.5 with height 1 puts the surface at y 0.
        box.GetTransform().SetPosition(
            {0, -0.5f, (static_cast<float>(i) + 0.5f) * (kTrackLength / kTrackBoxes)});
        box.AddComponent<BoxCollider>()->SetSize({6, 1, kTrackLength / kTrackBoxes});
    }
    for (int i = 0; i < kBricks; ++i)
    {
        // Because 35 is a multiple of 5, bricks 35 apart share x and z, which makes 35 columns of
        // four bricks with 1 unit between their centres. Brick 37 starts at x 0, y 3, z 5. The
        // division by 35 must stay an integer one to give whole layers.
        GameObject& brick = Dynamic("Brick",
                                    {-2.0f + static_cast<float>(i % 5), 2.0f + static_cast<float>(i / 35),
                                     2.0f + static_cast<float>(i % 35) * 1.5f},
                                    0.5f);
        brick.AddComponent<BoxCollider>()->SetSize({0.5f, 0.25f, 0.25f});
        brick.AddComponent<HitCounter>();
    }
    for (int i = 0; i < kCoins; ++i)
    {
        // One coin per unit of z from 1 to 50, at heights 3, 4 and 5 in turn, so they do not all
        // land at once.
        GameObject& coin =
            Dynamic("Coin", {1.5f, 3.0f + static_cast<float>(i % 3), 1.0f + static_cast<float>(i)}, 0.1f);
        auto* capsule = coin.AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(0.6f);
        coin.AddComponent<HitCounter>();
    }
    // All rolls of a scene share this one mesh.
    const std::shared_ptr<const CollisionMesh> roll = RollMesh();
    for (int i = 0; i < kRolls; ++i)
    {
        GameObject& object = Dynamic("Roll", {-1.0f, 5.0f, 2.0f + static_cast<float>(i) * 2.8f}, 2.0f);
        auto* mesh = object.AddComponent<MeshCollider>();
        mesh->SetConvex(true);
        mesh->SetMesh(roll);
        object.AddComponent<HitCounter>();
    }
}

void PhysicsStepOfBusyScene(benchmark::State& state)
{
    BuildScene();
    int steps = 0;
    for ([[maybe_unused]] auto _ : state)
    {
        // A scene is replaced after 150 steps, so that long runs keep measuring falls and impacts
        // rather than a pile at rest. The rebuild happens with the clock paused and is not part of
        // the result.
        if (steps == kStepsPerScene)
        {
            state.PauseTiming();
            BuildScene();
            steps = 0;
            state.ResumeTiming();
        }
        Physics::Step(0.02);
        ++steps;
    }
    Physics::ResetForTests();
    Runtime::ResetForTests();
}
// Five repetitions are summed up as aggregates, which shows the spread without listing each run.
BENCHMARK(PhysicsStepOfBusyScene)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void OverlapSphereOverBusyScene(benchmark::State& state)
{
    BuildScene();
    // One second of simulation brings the bodies down towards the track before the queries. No
    // step runs inside the timed loop, so every query sees the same scene.
    for (int i = 0; i < 50; ++i)
        Physics::Step(0.02);
    size_t found = 0;
    float z = 0;
    for ([[maybe_unused]] auto _ : state)
    {
        found += Physics::OverlapSphere({0, 0.5f, z}, 1.5f, kAllLayers).size();
        // The sphere moves along the track in steps of 0.7 and returns to 0 once it has reached
        // the end, so the queries cover crowded and emptier places alike.
        z = z >= kTrackLength ? 0 : z + 0.7f;
    }
    // Using the sum keeps the compiler from dropping the queries as dead code.
    benchmark::DoNotOptimize(found);
    Physics::ResetForTests();
    Runtime::ResetForTests();
}
BENCHMARK(OverlapSphereOverBusyScene)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
} // namespace bench
