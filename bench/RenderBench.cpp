// Frames of a busy scene drawn offscreen at 540 x 960: 500 mesh renderers over shared and per-renderer
// materials, a few of them with a mesh rebuilt every frame, 20 line renderers, 5 particle systems of 200
// particles, fog and lights. Built when the benchmark links
// engine_render (CHISELRUN_RENDER_BENCH).
#if defined(CHISELRUN_RENDER_BENCH)

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenRenderBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>

namespace bench
{
namespace
{

constexpr int kRenderers = 500;
constexpr int kDynamicMeshes = 10;
constexpr int kLines = 20;
constexpr int kParticleSystems = 5;
constexpr int kParticlesEach = 200;

// What the frame loop needs from the built scene: the meshes to rewrite. The same pointers are set
// on the mesh filters, so a change made through this list reaches the pieces that draw them.
struct BusyScene
{
    std::vector<std::shared_ptr<engine::Mesh>> dynamicMeshes;
};

BusyScene BuildBusyScene()
{
    using namespace engine;
    BusyScene scene;
    Camera& camera = *GameObject::Create("Camera").AddComponent<Camera>();
    camera.GetTransform().SetPosition({0, 8, -12});
    camera.GetTransform().SetRotation(Quaternion::Euler(25, 0, 0));
    camera.SetAspect(540.0f / 960.0f);
    GameObject::Create("Sun").AddComponent<Light>()->GetTransform().SetRotation(
        Quaternion::Euler(50, -30, 0));
    RenderSettings::SetFog(true);
    RenderSettings::SetFogStartDistance(20);
    RenderSettings::SetFogEndDistance(80);

    const std::vector<std::shared_ptr<Material>> shared = {Material::Create("Lit", "Wood"),
                                                           Material::Create("LitLine", "Brick"),
                                                           Material::Create("Unlit", "Glass")};
    const std::vector<PrimitiveType> kinds = {PrimitiveType::Box, PrimitiveType::Cylinder,
                                              PrimitiveType::Sphere};
    std::vector<std::shared_ptr<Mesh>> meshes;
    for (PrimitiveType kind : kinds)
        meshes.push_back(Primitives::Create(kind));
    // A grid of 10 columns and 50 rows, 2 apart: piece 0 is at x = -9, z = 0 and piece 499 at x =
    // 9, z = 98.
    for (int i = 0; i < kRenderers; ++i)
    {
        GameObject& object = GameObject::Create("Piece");
        object.GetTransform().SetPosition(
            {static_cast<float>(i % 10) * 2.0f - 9.0f, 0.0f, static_cast<float>(i / 10) * 2.0f});
        auto* filter = object.AddComponent<MeshFilter>();
        auto* renderer = object.AddComponent<MeshRenderer>();
        // There are three materials and three mesh kinds, both picked by i % 3, so past the
        // dynamic pieces a kind goes with one material: boxes with Wood, cylinders with Brick,
        // spheres with Glass.
        renderer->SetSharedMaterial(shared[static_cast<size_t>(i) % shared.size()]);
        if (i < kDynamicMeshes)
        {
            auto mesh = Primitives::Box();
            mesh->MarkDynamic();
            scene.dynamicMeshes.push_back(mesh);
            filter->SetMesh(mesh);
        }
        else
        {
            filter->SetMesh(meshes[static_cast<size_t>(i) % meshes.size()]);
        }
        // Hits i = 0, 7, up to 497, which is 72 pieces. GetMaterial() is used here and not the
        // shared pointer, so the colour goes to the piece's own material and not to the others
        // that use the shared one.
        if (i % 7 == 0)
            renderer->GetMaterial()->SetColor(Color(0.8f, 0.6f, 0.3f));
    }
    for (int i = 0; i < kLines; ++i)
    {
        auto* line = GameObject::Create("Line").AddComponent<LineRenderer>();
        std::vector<Vector3> points;
        for (int p = 0; p < 16; ++p)
            points.emplace_back(static_cast<float>(p) - 8.0f, 1.0f + 0.1f * static_cast<float>(i),
                                static_cast<float>(i) * 4.0f + std::sin(static_cast<float>(p)));
        line->SetPositions(std::move(points));
        line->SetSharedMaterial(shared[1]);
    }
    for (int i = 0; i < kParticleSystems; ++i)
    {
        GameObject& emitter = GameObject::Create("Particles");
        emitter.GetTransform().SetPosition({static_cast<float>(i) * 3.0f - 6.0f, 2.0f, 10.0f});
        auto* particles = emitter.AddComponent<ParticleSystem>();
        particles->Main().maxParticles = kParticlesEach;
        // With the emission rate at 0 the one burst below is the whole population. A lifetime of
        // 100 s lasts 6000 frames of 1/60 s, so the count holds at 200 for that long.
        particles->Main().startLifetime = ParticleRange(100.0f);
        particles->SetEmissionRate(0);
        particles->SetSharedMaterial(Material::Create("Particles", "Spark"));
        particles->Emit(kParticlesEach);
    }
    return scene;
}

// Moves every vertex of the dynamic meshes a little, as a growing procedural mesh does each frame.
void UpdateDynamicMeshes(BusyScene& scene, int frame)
{
    for (const auto& mesh : scene.dynamicMeshes)
    {
        // Works on a copy and hands it back through SetVertices, so the cost of replacing the
        // whole position list is in the timed frame. The indices can stay as they are, as the
        // vertex count does not change.
        std::vector<engine::Vector3> vertices = mesh->Vertices();
        const float grow = 1.0f + 0.001f * static_cast<float>(frame % 100);
        for (engine::Vector3& v : vertices)
            v = v * grow;
        mesh->SetVertices(std::move(vertices));
        mesh->RecalculateNormals();
    }
}

void BM_BusySceneFrame(benchmark::State& state)
{
    engine::Runtime::ResetForTests();
    std::shared_ptr<engine::OffscreenRenderBackend> backend =
        engine::OffscreenRenderBackend::Create({540, 960});
    if (!backend)
    {
        // Without a context nothing can be drawn, so leave before the renderer is installed or the
        // loop starts.
        state.SkipWithError("no offscreen GL context");
        return;
    }
    engine::Renderer::Install(backend);
    BusyScene scene = BuildBusyScene();
    int frame = 0;
    double cpuSeconds = 0;
    double buildSeconds = 0;
    for ([[maybe_unused]] auto _ : state)
    {
        UpdateDynamicMeshes(scene, frame++);
        engine::Runtime::Tick(1.0 / 60.0);
        // glFinish returns once the GL commands issued so far are complete, so a frame's drawing
        // is counted in its own iteration and does not run into the next.
        glFinish();
        const engine::RenderStats& stats = engine::Renderer::LastStats();
        // cpu_ms holds build plus submit time and build_ms the build part alone, so their
        // difference is the submit time.
        cpuSeconds += stats.buildSeconds + stats.submitSeconds;
        buildSeconds += stats.buildSeconds;
    }
    // frame has gone up by one per iteration, so it is the divisor for the mean: 0.5 s over 100
    // frames gives 5 ms.
    state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * 1000.0 / static_cast<double>(frame));
    state.counters["build_ms"] = benchmark::Counter(buildSeconds * 1000.0 / static_cast<double>(frame));
    state.counters["draws"] = static_cast<double>(engine::Renderer::LastStats().draws);
    engine::Renderer::Uninstall();
    engine::Runtime::ResetForTests();
}
BENCHMARK(BM_BusySceneFrame)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace bench

#endif
