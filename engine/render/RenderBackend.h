#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/RenderSettings.h"

#include <optional>

namespace engine
{

// Where frames go: the null back end (headless runs and tests), the GL back end in a window, or the
// offscreen back end. Main thread only.
class RenderBackend
{
public:
    virtual ~RenderBackend() = default;

    // Draws one frame. The frame's pointers are valid during the call only.
    virtual void Render(const FrameData& frame) = 0;
    // Fills the target with one colour: the frame when there is no camera to draw with.
    virtual void Clear(const Color& color) { static_cast<void>(color); }
    // The last frame's pixels, when this back end can read them back (the offscreen one can).
    virtual std::optional<Image> ReadPixels() { return std::nullopt; }

    // Whether frames go through the post-processing pass (RenderSettings::SetPostProcessing switches the
    // installed back end). Takes effect from the next Render. Back ends that have no such pass only record
    // it.
    virtual void SetPostProcessing(bool enabled) { m_PostProcessing = enabled; }
    bool PostProcessing() const { return m_PostProcessing; }

private:
    bool m_PostProcessing = RenderSettings::GetPostProcessing();
};

// Draws nothing; counts what it was given, so headless tests can check that the frame was built. Records the
// post-processing switch (PostProcessing()) without drawing anything for it, and keeps the overlay meshes.
class NullRenderBackend final : public RenderBackend
{
public:
    void Render(const FrameData& frame) override;

    int64_t FrameCount() const { return m_FrameCount; }
    // Draw items, lights and the clear colour of the last frame.
    size_t LastDrawCount() const { return m_LastDrawCount; }
    size_t LastLightCount() const { return m_LastLightCount; }
    Color LastBackground() const { return m_LastBackground; }
    const FogData& LastFog() const { return m_LastFog; }
    // A copy of the last frame's overlay meshes (their texture pointers may dangle once the frame is over:
    // compare them, do not follow them).
    const std::vector<OverlayMesh>& LastOverlay() const { return m_LastOverlay; }

private:
    int64_t m_FrameCount = 0;
    size_t m_LastDrawCount = 0;
    size_t m_LastLightCount = 0;
    Color m_LastBackground;
    FogData m_LastFog;
    std::vector<OverlayMesh> m_LastOverlay;
};

} // namespace engine
