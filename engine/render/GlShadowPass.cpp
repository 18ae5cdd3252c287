/*
 * Draws the depth of shadow casters, as seen from a directional light, into a square texture that
 * is later sampled with a depth comparison. A frame goes through Begin, one DrawCaster per index
 * range, then End, after which BindMap exposes the result. Casters may be drawn only after Begin
 * has returned true, since they rely on the framebuffer, program and light matrix it sets. The
 * texture and framebuffer are made by PrepareMap on first need and reused from then on.
 */
#include "engine/render/GlShadowPass.h"

#include "engine/core/Log.h"
#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>

namespace engine
{

namespace
{

constexpr const char* kDepthVertexShader = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProjection;
uniform mat4 uModel;
void main()
{
    gl_Position = uLightViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

// Depth only: the framebuffer has no colour attachment.
constexpr const char* kDepthFragmentShader = R"(
void main()
{
}
)";

} // namespace

GlShadowPass::GlShadowPass(const ShadowMapDef& def)
    : m_Def(def), m_Program(LinkGlProgram("shadow depth", kDepthVertexShader, kDepthFragmentShader)),
      m_ViewProjectionUniform(glGetUniformLocation(m_Program, "uLightViewProjection")),
      m_ModelUniform(glGetUniformLocation(m_Program, "uModel"))
{
}

GlShadowPass::~GlShadowPass()
{
    if (m_Framebuffer != 0)
        glDeleteFramebuffers(1, &m_Framebuffer);
    if (m_DepthTexture != 0)
        glDeleteTextures(1, &m_DepthTexture);
    glDeleteProgram(m_Program);
}

bool GlShadowPass::PrepareMap()
{
    // A non-zero name means an earlier call completed the setup, because the failure path below
    // puts it back to 0.
    if (m_Framebuffer != 0)
        return true;
    // The map's size is fixed at construction, so a new attempt each frame would only repeat the
    // error.
    if (m_Failed)
        return false;
    glGenTextures(1, &m_DepthTexture);
    glBindTexture(GL_TEXTURE_2D, m_DepthTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, m_Def.size, m_Def.size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // A comparison texture: a lookup answers how much of the filtered footprint is lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m_Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_DepthTexture, 0);
    // Colour drawing and reading are switched off because there is only a depth attachment; some
    // GL versions call the framebuffer incomplete otherwise.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        return true;
    Log::Error("GL renderer: the shadow map of {}x{} texels is incomplete; drawing without shadows",
               m_Def.size, m_Def.size);
    glDeleteFramebuffers(1, &m_Framebuffer);
    glDeleteTextures(1, &m_DepthTexture);
    m_Framebuffer = 0;
    m_DepthTexture = 0;
    m_Failed = true;
    return false;
}

bool GlShadowPass::Begin(const LightData& light, const CameraData& camera)
{
    // Reset before the early return, so a frame without shadows reports 0 casters.
    m_Casters = 0;
    // PrepareMap is tested last, so no texture is allocated until a light needs one.
    if (light.type != LightType::Directional || light.shadows == LightShadows::None ||
        light.shadowStrength <= 0.0f || !PrepareMap())
        return false;
    m_ViewProjection = ShadowViewProjection(camera, light.direction, m_Def);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glViewport(0, 0, m_Def.size, m_Def.size);
    // glClear obeys the depth mask: with writes off, the previous frame's depths would stay.
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Both faces cast: open meshes (planes, quads, bands) shadow from either side.
    glDisable(GL_CULL_FACE);
    glUseProgram(m_Program);
    glUniformMatrix4fv(m_ViewProjectionUniform, 1, GL_FALSE, m_ViewProjection.Data());
    return true;
}

void GlShadowPass::DrawCaster(const Matrix4x4& localToWorld, size_t offset, size_t count)
{
    glUniformMatrix4fv(m_ModelUniform, 1, GL_FALSE, localToWorld.Data());
    // The offset counts indices while GL wants bytes: index 6 starts at byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(offset * sizeof(uint32_t)));
    ++m_Casters;
}

void GlShadowPass::End()
{
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
}

void GlShadowPass::BindMap(int unit) const
{
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, m_DepthTexture);
    // Unit 0 is made active again so that later texture binds do not replace the map on its own
    // unit.
    glActiveTexture(GL_TEXTURE0);
}

} // namespace engine
