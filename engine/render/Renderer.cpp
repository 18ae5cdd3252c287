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

struct State
{
    std::shared_ptr<RenderBackend> backend;
    HookToken hook;
    RenderStats stats;
    FrameData frame; // kept to reuse its storage from frame to frame
};

State& S()
{
    static State state;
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

} // namespace

void NullRenderBackend::Render(const FrameData& frame)
{
    ++m_FrameCount;
    m_LastDrawCount = frame.draws.Size();
    m_LastLightCount = frame.lights.size();
    m_LastBackground = frame.camera.background;
    m_LastFog = frame.fog;
}

void Renderer::Install(std::shared_ptr<RenderBackend> backend)
{
    State& s = S();
    Runtime::RemoveHook(s.hook);
    s.backend = std::move(backend);
    s.hook = Runtime::AddHook(FramePhase::Render, [] { RenderFrame(); });
}

void Renderer::Uninstall()
{
    State& s = S();
    Runtime::RemoveHook(s.hook);
    s.hook = {};
    s.backend.reset();
}

RenderBackend* Renderer::Backend()
{
    return S().backend.get();
}

bool Renderer::BuildFrame(FrameData& frame)
{
    const Camera* camera = Camera::Main();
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
    S().stats.renderers = renderers.size();
    return true;
}

void Renderer::RenderFrame()
{
    State& s = S();
    const auto start = std::chrono::steady_clock::now();
    if (!BuildFrame(s.frame))
    {
        s.stats = {};
        if (s.backend)
            s.backend->Clear(Color::Black());
        return;
    }
    s.stats.draws = s.frame.draws.Size();
    s.stats.lights = s.frame.lights.size();
    s.stats.buildSeconds = SecondsSince(start);
    const auto submitStart = std::chrono::steady_clock::now();
    if (s.backend)
        s.backend->Render(s.frame);
    s.stats.submitSeconds = SecondsSince(submitStart);
}

const RenderStats& Renderer::LastStats()
{
    return S().stats;
}

} // namespace engine
