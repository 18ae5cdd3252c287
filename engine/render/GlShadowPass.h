#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/render/DrawList.h"
#include "engine/render/ShadowMap.h"

#include <cstddef>

namespace engine
{

// The GL back end's depth pass for the sun's shadows: one depth texture (made on the first frame that needs
// it, kept for the pass's life) drawn from the light through the box of ShadowViewProjection, then sampled
// by the lit shader as a comparison texture (bilinear, so even one sample gives a 2 x 2 filtered edge).
// Needs the back end's GL context current for its whole life. Main thread only.
class GlShadowPass
{
public:
    explicit GlShadowPass(const ShadowMapDef& def = {});
    ~GlShadowPass();
    GlShadowPass(const GlShadowPass&) = delete;
    GlShadowPass& operator=(const GlShadowPass&) = delete;

    // Starts the frame's depth pass for `light` seen from `camera`: binds the shadow framebuffer, clears it
    // and sets the state for casters. False (nothing bound, no shadows this frame) when the light casts
    // none or the map cannot be made (logged once).
    bool Begin(const LightData& light, const CameraData& camera);
    // Draws one caster: `count` indices from `offset` of the bound vertex array's index buffer.
    void DrawCaster(const Matrix4x4& localToWorld, size_t offset, size_t count);
    // Ends the depth pass (the caller binds its own framebuffer and program next).
    void End();

    // World to the map's clip space of the last Begin.
    const Matrix4x4& ViewProjection() const { return m_ViewProjection; }
    const ShadowMapDef& Def() const { return m_Def; }
    // Binds the map to texture unit `unit` for sampling.
    void BindMap(int unit) const;
    size_t LastFrameCasters() const { return m_Casters; }

private:
    bool PrepareMap();

    ShadowMapDef m_Def;
    unsigned m_Program = 0;
    int m_ViewProjectionUniform = -1;
    int m_ModelUniform = -1;
    unsigned m_Framebuffer = 0;
    unsigned m_DepthTexture = 0;
    bool m_Failed = false;
    Matrix4x4 m_ViewProjection;
    size_t m_Casters = 0;
};

} // namespace engine
