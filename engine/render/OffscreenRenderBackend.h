#pragma once

#include "engine/render/GlRenderBackend.h"

#include <memory>
#include <string>

namespace engine
{

// Size of an offscreen target, pixels.
struct OffscreenDef
{
    int width = 540;
    int height = 960;
};

// Renders frames without a display: an EGL context on Mesa (the surfaceless platform, or a pbuffer on the
// default display), a framebuffer of its own and the GL back end. Its frames can be read back and written
// as PNG. The context is current on the calling thread from Create until destruction.
class OffscreenRenderBackend final : public RenderBackend
{
public:
    // A ready back end; nullptr when EGL gives no context here (one warning is logged the first time).
    static std::unique_ptr<OffscreenRenderBackend> Create(const OffscreenDef& def = {});
    ~OffscreenRenderBackend() override;
    OffscreenRenderBackend(const OffscreenRenderBackend&) = delete;
    OffscreenRenderBackend& operator=(const OffscreenRenderBackend&) = delete;

    void Render(const FrameData& frame) override;
    void Clear(const Color& color) override;
    // Switches the GL back end's post-processing pass too.
    void SetPostProcessing(bool enabled) override;
    // The last frame, bottom row first.
    std::optional<Image> ReadPixels() override;
    // Writes the last frame as a PNG; false, logged, when the file cannot be written.
    bool WriteFrame(const std::string& path);

    GlRenderBackend& Gl() { return *m_Gl; }
    int Width() const { return m_Def.width; }
    int Height() const { return m_Def.height; }

private:
    struct Context;
    OffscreenRenderBackend(const OffscreenDef& def, std::unique_ptr<Context> context);

    OffscreenDef m_Def;
    std::unique_ptr<Context> m_Context;
    std::unique_ptr<GlRenderBackend> m_Gl;
};

} // namespace engine
