/*
 * Turns the scene into a FrameData in the Render phase and passes it to the installed back end.
 * The hook added by Install calls RenderFrame, which tries BuildFrame and, when there is no usable
 * main camera, falls back to BuildOverlayOnlyFrame or a plain clear. Back end, hook, statistics,
 * overlay source and the reused frame share one static state, so each build must overwrite or
 * clear what the previous frame left in it.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RendererComponent.h"

#include <chrono>

namespace engine
{

namespace
{

struct RendererState
{
    std::shared_ptr<RenderBackend> backend;
    HookToken hook;
    RenderStats stats;
    FrameData frame; // kept to reuse its storage from frame to frame
    Renderer::OverlaySource overlaySource;
};

RendererState& State()
{
    static RendererState state;
    return state;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void FillLights(std::vector<LightData>& lights)
{
    lights.clear();
    for (const Light* light : Light::ActiveLights())
        lights.push_back(light->ToData());
}

// The source gets the vector with the last frame's meshes still in it; without a source the vector
// is emptied here, or old meshes would be drawn again.
void FillOverlay(std::vector<OverlayMesh>& overlay)
{
    if (State().overlaySource)
        State().overlaySource(overlay);
    else
        overlay.clear();
}

} // namespace

void NullRenderBackend::Render(const FrameData& frame)
{
    ++m_FrameCount;
    m_LastDrawCount = frame.draws.Size();
    m_LastLightCount = frame.lights.size();
    m_LastBackground = frame.camera.background;
    m_LastFog = frame.fog;
    m_LastOverlay = frame.overlay;
}

void Renderer::Install(std::shared_ptr<RenderBackend> backend)
{
    RendererState& s = State();
    // The old hook goes first, or a second Install would leave two hooks and render twice per
    // phase.
    Runtime::RemoveHook(s.hook);
    s.backend = std::move(backend);
    s.hook = Runtime::AddHook(FramePhase::Render, [] { RenderFrame(); });
}

void Renderer::Uninstall()
{
    RendererState& s = State();
    Runtime::RemoveHook(s.hook);
    s.hook = {};
    s.backend.reset();
}

void Renderer::SetOverlaySource(OverlaySource source)
{
    State().overlaySource = std::move(source);
}

RenderBackend* Renderer::Backend()
{
    return State().backend.get();
}

bool Renderer::BuildFrame(FrameData& frame)
{
    const Camera* camera = Camera::Main();
    // Checked before the first write, so a false return leaves the frame as it was.
    if (!camera || !camera->IsActiveAndEnabled())
        return false;
    const Transform& transform = camera->GetTransform();
    frame.camera.view = camera->WorldToCameraMatrix();
    frame.camera.projection = camera->ProjectionMatrix();
    frame.camera.position = transform.GetPosition();
    frame.camera.forward = transform.Forward();
    frame.camera.background = camera->GetBackgroundColor();
    frame.ambient = RenderSettings::GetAmbientLight();
    frame.fog = {RenderSettings::GetFog(), RenderSettings::GetFogColor(),
                 RenderSettings::GetFogStartDistance(), RenderSettings::GetFogEndDistance()};
    FillLights(frame.lights);
    frame.draws.Clear();
    const std::vector<RendererComponent*> renderers = RendererComponent::ActiveRenderers();
    for (const RendererComponent* renderer : renderers)
        renderer->CollectDraws(frame.draws);
    FillOverlay(frame.overlay);
    State().stats.renderers = renderers.size();
    return true;
}

bool Renderer::BuildOverlayOnlyFrame(FrameData& frame)
{
    // The frame may still hold the last scene, so everything but the overlay is reset; otherwise
    // old draws would appear under the canvases.
    frame.camera = {};
    frame.ambient = Color::Black();
    frame.fog = {};
    frame.lights.clear();
    frame.draws.Clear();
    FillOverlay(frame.overlay);
    return !frame.overlay.empty();
}

void Renderer::RenderFrame()
{
    RendererState& s = State();
    const auto start = std::chrono::steady_clock::now();
    if (!BuildFrame(s.frame))
    {
        // Drops the counts and times of the last scene frame; with three overlay meshes the result
        // is overlayMeshes 3 and every other field 0.
        s.stats = {};
        if (!s.backend)
            return;
        // Without a camera the screen is cleared to black, and the canvases still draw over it.
        if (BuildOverlayOnlyFrame(s.frame))
            s.backend->Render(s.frame);
        else
            s.backend->Clear(Color::Black());
        s.stats.overlayMeshes = s.frame.overlay.size();
        return;
    }
    // BuildFrame has already set stats.renderers; the assignments from here on overwrite the other
    // five fields.
    s.stats.draws = s.frame.draws.Size();
    s.stats.lights = s.frame.lights.size();
    s.stats.overlayMeshes = s.frame.overlay.size();
    s.stats.buildSeconds = SecondsSince(start);
    const auto submitStart = std::chrono::steady_clock::now();
    if (s.backend)
        s.backend->Render(s.frame);
    s.stats.submitSeconds = SecondsSince(submitStart);
}

const RenderStats& Renderer::LastStats()
{
    return State().stats;
}

} // namespace engine
