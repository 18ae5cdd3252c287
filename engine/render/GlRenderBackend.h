#pragma once

#include "engine/render/RenderBackend.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine
{

class GlShadowPass;
class Texture;

// Draws frames with OpenGL ES 3.0-level GL (through libepoxy) into the framebuffer bound for it: the window's
// default framebuffer, or an offscreen one. Needs a current GL context for its whole life (create and
// destroy it with the context current). Meshes and textures are uploaded once and again only when their
// version changes; copies not drawn for a while are freed.
//
// With post-processing on, the scene is drawn into a colour texture of the viewport's size (made on the first
// such frame, remade when the size changes, freed with the back end) and then copied to the bound framebuffer
// by a full-screen pass that grades the colours (a little more saturation and contrast, a warm tint) and
// darkens the corners (a vignette). Clear ignores the switch.
//
// The frame's overlay meshes (UI canvases) are drawn last, into the bound framebuffer after the
// post-processing pass: screen pixels through an orthographic projection (y up), straight alpha blending,
// no depth test or write, no culling, vertex colour times the texture (clamped, bilinear). One draw call per
// batch; the meshes are streamed each frame.
//
// Shadows: when the frame's first directional light casts them, one depth pass from that light (GlShadowPass:
// a 2048 x 2048 map of a 60 x 60 unit box that follows the camera) comes before the scene. Opaque lit draws
// that cast (DrawItem::castShadows) go into it; lit draws that receive take away the light's share where the
// map says it is blocked (by its shadow strength), keeping the ambient and point lights. Hard shadows take
// one bilinear comparison, soft ones 3 x 3.
class GlRenderBackend : public RenderBackend
{
public:
    // Compiles the shader program; `framebuffer` 0 is the context's default one.
    GlRenderBackend(int width, int height, unsigned framebuffer = 0);
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    // The viewport in pixels (the window's drawable size after a resize).
    void SetViewport(int width, int height);
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

    void Render(const FrameData& frame) override;
    void Clear(const Color& color) override;
    // Reads the bound framebuffer (bottom row first).
    std::optional<Image> ReadPixels() override;

    // Mesh copies on the GPU now, and how many uploads the last frame made (for tests and the benchmark).
    size_t CachedMeshCount() const { return m_Meshes.size(); }
    size_t LastFrameUploads() const { return m_Uploads; }
    // Every draw call of the last frame, shadow casters included.
    size_t LastFrameDrawCalls() const { return m_DrawCalls; }
    // Draws that went into the last frame's shadow map (0 when it had no shadows).
    size_t LastFrameShadowCasters() const;

    // The frames a mesh or texture copy may go undrawn before it is freed.
    static constexpr int64_t kEvictAfterFrames = 120;

private:
    struct GpuMesh
    {
        unsigned vertexArray = 0;
        unsigned vertexBuffer = 0;
        unsigned indexBuffer = 0;
        uint64_t version = 0;
        int64_t lastUsed = 0;
        // Where each sub-mesh's indices start in the index buffer, and how many it has.
        std::vector<std::pair<size_t, size_t>> subMeshes;
    };
    struct GpuTexture
    {
        unsigned texture = 0;
        uint64_t version = 0;
        int64_t lastUsed = 0;
    };
    struct SortedDraw
    {
        const DrawItem* item = nullptr;
        bool transparent = false;
        float depth = 0.0f;
    };
    struct Uniforms;
    // An item's index range in its mesh's buffers, the mesh uploaded.
    struct DrawRange
    {
        unsigned vertexArray = 0;
        size_t offset = 0;
        size_t count = 0;
    };
    // The colour texture and depth buffer the scene goes to before the post-processing pass.
    struct SceneTarget
    {
        unsigned framebuffer = 0;
        unsigned colorTexture = 0;
        unsigned depthBuffer = 0;
        int width = 0;
        int height = 0;
        // The target could not be made at this size: frames are drawn plain, without retrying each frame.
        bool failed = false;
    };

    const GpuMesh& PrepareMesh(const Mesh& mesh);
    // Nothing when the item's sub-mesh is missing or empty.
    std::optional<DrawRange> PrepareRange(const DrawItem& item);
    unsigned PrepareTexture(const Texture* texture);
    void SetFrameUniforms(const FrameData& frame);
    void SetShadowUniforms();
    // Draws the casters into the shadow map; the samples per side receivers take (0: no shadows this frame).
    int DrawShadowMap(const FrameData& frame);
    void Submit(const DrawItem& item, const FrameData& frame);
    void SortDraws(const FrameData& frame);
    void EvictUnused();
    // Where the scene is drawn this frame: the bound framebuffer, or the scene target with post-processing
    // on.
    unsigned PrepareSceneTarget();
    void ReleaseSceneTarget();
    void DrawScene(const FrameData& frame, unsigned target);
    void ApplyPostProcessing();
    void CreateOverlayObjects();
    void ReleaseOverlayObjects();
    void DrawOverlay(const std::vector<OverlayMesh>& overlay);
    void DrawOverlayMesh(const OverlayMesh& mesh);

    int m_Width = 0;
    int m_Height = 0;
    unsigned m_Framebuffer = 0;
    unsigned m_Program = 0;
    unsigned m_WhiteTexture = 0;
    std::unique_ptr<Uniforms> m_Uniforms;
    static constexpr int kShadowMapUnit = 1;
    static constexpr int kSoftShadowTaps = 3;
    std::unique_ptr<GlShadowPass> m_ShadowPass;
    int m_ShadowTaps = 0;
    unsigned m_PostProgram = 0;
    int m_PostSceneUniform = -1;
    // Holds no buffers: the full-screen triangle's corners come from the vertex index.
    unsigned m_PostVertexArray = 0;
    SceneTarget m_SceneTarget;
    // The overlay pass: its program, one streamed vertex and index buffer pair, and a sampler that clamps
    // (texture objects repeat for the scene's materials).
    unsigned m_OverlayProgram = 0;
    int m_OverlayScreenUniform = -1;
    int m_OverlayTextureUniform = -1;
    unsigned m_OverlayVertexArray = 0;
    unsigned m_OverlayVertexBuffer = 0;
    unsigned m_OverlayIndexBuffer = 0;
    unsigned m_OverlaySampler = 0;
    std::unordered_map<uint64_t, GpuMesh> m_Meshes;
    std::unordered_map<uint64_t, GpuTexture> m_Textures;
    std::vector<SortedDraw> m_Sorted;
    int64_t m_Frame = 0;
    size_t m_Uploads = 0;
    size_t m_DrawCalls = 0;
};

} // namespace engine
