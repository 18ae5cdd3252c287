/*
 * Draws a frame of meshes, lights and overlay with OpenGL. Render sorts the draws, fills the
 * shadow map, draws the scene into the output framebuffer or an offscreen target, grades the
 * offscreen image into the output, then draws the overlay on top. Meshes and textures are uploaded
 * on first use and cached by serial number; a changed version triggers a new upload, and entries
 * left unused for long enough are deleted. The passes share GL state, so the order of calls
 * matters, and a GL context must be current from construction to destruction.
 */
#include "engine/render/GlRenderBackend.h"

#include "engine/core/Log.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlShadowPass.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

namespace engine
{

namespace
{

// The one shader family: every built-in shader is this program with its switches set per draw.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform vec4 uTextureST;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec3 vShadowCoord;
void main()
{
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = mat3(uNormalMatrix) * aNormal;
    // Looked up a little out along the normal, so a lit surface does not shadow itself.
    float normalLength = length(vNormal);
    vec3 offset = normalLength > 0.0 ? vNormal * (uShadowNormalOffset / normalLength) : vec3(0.0);
    vShadowCoord = (uShadowMatrix * vec4(world.xyz + offset, 1.0)).xyz * 0.5 + 0.5;
    vUV = aUV * uTextureST.xy + uTextureST.zw;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// The tint is doubled, so a tint of 0.5 leaves the colour as it was. With uUseLineColor the
// texture's red channel only chooses between line colour and main colour. Point lights fade by the
// square of a linear ramp: at half the range a light gives 0.5 x 0.5 = 0.25 of its strength. Fog
// depth is measured along the camera's forward axis: with a range of 10 to 50, a point at depth 20
// keeps (50 - 20) / 40 = 0.75 of its own colour.
constexpr const char* kFragmentShader = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec3 vShadowCoord;
uniform sampler2D uMainTexture;
uniform vec4 uColor;
uniform vec4 uLineColor;
uniform vec4 uTintColor;
uniform bool uLit;
uniform bool uFog;
uniform bool uUseLineColor;
uniform bool uUseTint;
uniform vec3 uAmbient;
uniform bool uHasDirectional;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform int uPointCount;
uniform vec4 uPointPositionRange[4];
uniform vec3 uPointColor[4];
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform vec4 uFogColor;
uniform vec2 uFogRange;
uniform int uShadowTaps;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uShadowBias;
out vec4 outColor;
// How much of the sun reaches this point: 1 outside the shadow map's box or without shadows; uShadowTaps
// samples per side (1: hard, 3: soft), each a bilinear comparison.
float SunVisibility()
{
    vec3 coord = vShadowCoord;
    if (uShadowTaps == 0 || any(lessThan(coord, vec3(0.0))) || any(greaterThan(coord, vec3(1.0))))
        return 1.0;
    coord.z -= uShadowBias;
    float lit = 0.0;
    int reach = uShadowTaps / 2;
    for (int y = -reach; y <= reach; ++y)
        for (int x = -reach; x <= reach; ++x)
            lit += texture(uShadowMap, coord + vec3(float(x), float(y), 0.0) * uShadowTexel);
    lit /= float(uShadowTaps * uShadowTaps);
    return mix(1.0, lit, uShadowStrength);
}
void main()
{
    vec4 texel = texture(uMainTexture, vUV);
    vec4 base = uColor * texel * vColor;
    if (uUseLineColor)
        base.rgb = mix(uLineColor.rgb, uColor.rgb * vColor.rgb, texel.r);
    if (uUseTint)
        base *= 2.0 * uTintColor;
    vec3 color = base.rgb;
    if (uLit)
    {
        vec3 normal = normalize(vNormal);
        vec3 light = uAmbient;
        float facing = uHasDirectional ? dot(normal, -uLightDirection) : 0.0;
        if (facing > 0.0)
            light += uLightColor * facing * SunVisibility();
        for (int i = 0; i < uPointCount; ++i)
        {
            vec3 toLight = uPointPositionRange[i].xyz - vWorldPosition;
            float distance = length(toLight);
            float falloff = clamp(1.0 - distance / uPointPositionRange[i].w, 0.0, 1.0);
            light += uPointColor[i] * max(dot(normal, toLight / max(distance, 1e-5)), 0.0) * falloff * falloff;
        }
        color *= light;
    }
    if (uFog)
    {
        float depth = dot(vWorldPosition - uCameraPosition, uCameraForward);
        float visible = clamp((uFogRange.y - depth) / max(uFogRange.y - uFogRange.x, 1e-5), 0.0, 1.0);
        color = mix(uFogColor.rgb, color, visible);
    }
    outColor = vec4(color, base.a);
}
)";

// The post-processing pass: one triangle that covers the screen, its corners made from gl_VertexID.
constexpr const char* kPostVertexShader = R"(
out vec2 vUV;
void main()
{
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Grade: saturation and contrast around mid grey, then a warm tint. Vignette: full brightness within 0.35 of
// the centre (in UV units), down to 1 - kVignetteStrength from 0.75 on (the corners are at 0.71).
constexpr const char* kPostFragmentShader = R"(
in vec2 vUV;
uniform sampler2D uScene;
out vec4 outColor;
const float kSaturation = 1.15;
const float kContrast = 1.1;
const vec3 kTint = vec3(1.04, 1.0, 0.94);
const float kVignetteInner = 0.35;
const float kVignetteOuter = 0.75;
const float kVignetteStrength = 0.45;
void main()
{
    vec3 color = texture(uScene, vUV).rgb;
    float luma = dot(color, vec3(0.299, 0.587, 0.114));
    color = mix(vec3(luma), color, kSaturation);
    color = (color - 0.5) * kContrast + 0.5;
    color *= kTint;
    float inside = smoothstep(kVignetteOuter, kVignetteInner, length(vUV - 0.5));
    color *= mix(1.0 - kVignetteStrength, 1.0, inside);
    outColor = vec4(clamp(color, 0.0, 1.0), 1.0);
}
)";

// The overlay: screen pixels to clip space (uScreen = the viewport's width and height in pixels, y up).
constexpr const char* kOverlayVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main()
{
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Texture times vertex colour; a batch without a texture samples the white one, so its vertex
// colours come out unchanged.
constexpr const char* kOverlayFragmentShader = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main()
{
    outColor = vColor * texture(uTexture, vUV);
}
)";

// CreateOverlayObjects describes this layout as 2 + 2 + 4 floats, and DrawOverlayMesh uploads the
// vertices straight from memory, so padding or a new field has to be matched there.
static_assert(sizeof(OverlayVertex) == 8 * sizeof(float), "the overlay vertex is uploaded as eight floats");

// The layout of a mesh vertex in the GL buffer: 12 + 12 + 8 + 4 = 36 bytes. PrepareMesh describes
// these fields to GL through offsetof, with the attribute locations that the scene's vertex shader
// declares.
struct Vertex
{
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

// Goes through Color32 so that vertex colours are converted to bytes by the same rule as other
// colours; only the red channel carries the value.
uint8_t ToByte(float channel)
{
    return Color32(Color(channel, 0, 0, 0)).r;
}

// Merges the mesh's separate arrays into one. An optional array counts as present only if it has
// exactly one entry per vertex; otherwise the whole array is replaced by a default: zero normals,
// zero UVs or white. White keeps the colour product in the shader unchanged, and the vertex shader
// checks for a zero normal before dividing by its length.
std::vector<Vertex> Interleave(const Mesh& mesh)
{
    const auto& positions = mesh.Vertices();
    const size_t count = positions.size();
    const bool hasNormals = mesh.Normals().size() == count;
    const bool hasUV = mesh.UV().size() == count;
    const bool hasColors = mesh.Colors().size() == count;
    std::vector<Vertex> vertices(count);
    for (size_t i = 0; i < count; ++i)
    {
        Vertex& v = vertices[i];
        v.position[0] = positions[i].x;
        v.position[1] = positions[i].y;
        v.position[2] = positions[i].z;
        const Vector3 normal = hasNormals ? mesh.Normals()[i] : Vector3::Zero();
        v.normal[0] = normal.x;
        v.normal[1] = normal.y;
        v.normal[2] = normal.z;
        const Vector2 uv = hasUV ? mesh.UV()[i] : Vector2(0.0f, 0.0f);
        v.uv[0] = uv.x;
        v.uv[1] = uv.y;
        const Color color = hasColors ? mesh.Colors()[i] : Color::White();
        v.color[0] = ToByte(color.r);
        v.color[1] = ToByte(color.g);
        v.color[2] = ToByte(color.b);
        v.color[3] = ToByte(color.a);
    }
    return vertices;
}

void SetColorUniform(GLint location, const Color& color)
{
    glUniform4f(location, color.r, color.g, color.b, color.a);
}

} // namespace

// The scene program's uniform locations, looked up once so that draws need no lookup by name. A
// uniform the program does not have gets -1, which the glUniform calls silently ignore.
struct GlRenderBackend::Uniforms
{
    GLint viewProjection, model, normalMatrix, textureST, mainTexture, color, lineColor, tintColor, lit, fog,
        useLineColor, useTint, ambient, hasDirectional, lightDirection, lightColor, pointCount,
        pointPositionRange, pointColor, cameraPosition, cameraForward, fogColor, fogRange, shadowMatrix,
        shadowNormalOffset, shadowTaps, shadowMap, shadowStrength, shadowTexel, shadowBias;

    explicit Uniforms(GLuint program)
    {
        auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
        viewProjection = at("uViewProjection");
        model = at("uModel");
        normalMatrix = at("uNormalMatrix");
        textureST = at("uTextureST");
        mainTexture = at("uMainTexture");
        color = at("uColor");
        lineColor = at("uLineColor");
        tintColor = at("uTintColor");
        lit = at("uLit");
        fog = at("uFog");
        useLineColor = at("uUseLineColor");
        useTint = at("uUseTint");
        ambient = at("uAmbient");
        hasDirectional = at("uHasDirectional");
        lightDirection = at("uLightDirection");
        lightColor = at("uLightColor");
        pointCount = at("uPointCount");
        // The bare name of an array gives the location of its first element, from which
        // SetFrameUniforms fills the rest.
        pointPositionRange = at("uPointPositionRange");
        pointColor = at("uPointColor");
        cameraPosition = at("uCameraPosition");
        cameraForward = at("uCameraForward");
        fogColor = at("uFogColor");
        fogRange = at("uFogRange");
        shadowMatrix = at("uShadowMatrix");
        shadowNormalOffset = at("uShadowNormalOffset");
        shadowTaps = at("uShadowTaps");
        shadowMap = at("uShadowMap");
        shadowStrength = at("uShadowStrength");
        shadowTexel = at("uShadowTexel");
        shadowBias = at("uShadowBias");
    }
};

// m_Uniforms and m_PostSceneUniform are read from the programs linked just before them. Members
// are initialised in the order of their declaration, so the class must declare each program ahead
// of the locations taken from it.
GlRenderBackend::GlRenderBackend(int width, int height, unsigned framebuffer)
    : m_Width(width), m_Height(height), m_Framebuffer(framebuffer),
      m_Program(LinkGlProgram("scene", kVertexShader, kFragmentShader)),
      m_Uniforms(std::make_unique<Uniforms>(m_Program)),
      m_PostProgram(LinkGlProgram("post-processing", kPostVertexShader, kPostFragmentShader)),
      m_PostSceneUniform(glGetUniformLocation(m_PostProgram, "uScene"))
{
    // Stays without attributes, since the post-processing triangle is made from gl_VertexID; a
    // core profile still demands a bound vertex array for the draw.
    glGenVertexArrays(1, &m_PostVertexArray);
    // One white texel stands in for a missing texture: multiplying by it changes nothing, so the
    // shaders need no untextured variant.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_WhiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_WhiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minification filter expects mipmaps, and this texture has a single level;
    // without this line it would be incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    CreateOverlayObjects();
    m_ShadowPass = std::make_unique<GlShadowPass>();
}

// Deletes GL objects, so the context that created them must still be current.
GlRenderBackend::~GlRenderBackend()
{
    for (auto& [serial, gpu] : m_Meshes)
    {
        glDeleteVertexArrays(1, &gpu.vertexArray);
        glDeleteBuffers(1, &gpu.vertexBuffer);
        glDeleteBuffers(1, &gpu.indexBuffer);
    }
    for (auto& [serial, gpu] : m_Textures)
        glDeleteTextures(1, &gpu.texture);
    glDeleteTextures(1, &m_WhiteTexture);
    ReleaseSceneTarget();
    ReleaseOverlayObjects();
    glDeleteVertexArrays(1, &m_PostVertexArray);
    glDeleteProgram(m_PostProgram);
    glDeleteProgram(m_Program);
    m_ShadowPass.reset();
}

// Only records the size. The passes read it when they set the viewport, and PrepareSceneTarget
// rebuilds its target on the next Render if the size no longer matches.
void GlRenderBackend::SetViewport(int width, int height)
{
    m_Width = width;
    m_Height = height;
}

// Finds or creates the GL copy of a mesh by its serial number and uploads it again only if the
// version has changed. An upload leaves the mesh's vertex array bound, a cache hit binds nothing,
// so callers bind the vertex array themselves before drawing.
const GlRenderBackend::GpuMesh& GlRenderBackend::PrepareMesh(const Mesh& mesh)
{
    auto [it, created] = m_Meshes.try_emplace(mesh.Serial());
    GpuMesh& gpu = it->second;
    // Marked on cache hits too, as EvictUnused judges by this number alone.
    gpu.lastUsed = m_Frame;
    if (!created && gpu.version == mesh.Version())
        return gpu;
    // The vertex array remembers the attribute layout and the index buffer, so this is done once
    // per mesh. The vertex buffer has to be bound before glVertexAttribPointer, which ties the
    // attribute to the buffer bound at that moment.
    if (created)
    {
        glGenVertexArrays(1, &gpu.vertexArray);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
        glBindVertexArray(gpu.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
    }
    else
    {
        // Binding the vertex array also brings back this mesh's index buffer, the target of the
        // index upload below. The GL_ARRAY_BUFFER binding is not part of that state and has to be
        // set separately.
        glBindVertexArray(gpu.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    }
    // Only a hint to the driver on where to place the data; a dynamic mesh is expected to be
    // uploaded again often.
    const GLenum usage = mesh.IsDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    const std::vector<Vertex> vertices = Interleave(mesh);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 usage);
    const std::vector<uint32_t> indices = mesh.AllTriangles();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), usage);
    // Ranges are counted in indices and rely on AllTriangles() joining the submeshes in order.
    // Submeshes of 6 and 12 indices give (0, 6) and (6, 12).
    gpu.subMeshes.clear();
    size_t offset = 0;
    for (int subMesh = 0; subMesh < mesh.SubMeshCount(); ++subMesh)
    {
        const size_t count = mesh.Triangles(subMesh).size();
        gpu.subMeshes.emplace_back(offset, count);
        offset += count;
    }
    // Recorded after the upload, so that the next call with the same version returns early.
    gpu.version = mesh.Version();
    ++m_Uploads;
    return gpu;
}

// Returns the GL texture for an engine texture, uploading it if it is new or its version has
// changed. A real texture is left bound to the active unit, but the white one for null is returned
// without binding, so callers bind the result themselves.
unsigned GlRenderBackend::PrepareTexture(const Texture* texture)
{
    if (!texture)
        return m_WhiteTexture;
    auto [it, created] = m_Textures.try_emplace(texture->Serial());
    GpuTexture& gpu = it->second;
    gpu.lastUsed = m_Frame;
    if (created)
        glGenTextures(1, &gpu.texture);
    // Comes before the version check because the upload and the parameters below act on the bound
    // texture.
    glBindTexture(GL_TEXTURE_2D, gpu.texture);
    if (created || gpu.version != texture->Version())
    {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture->Pixels().data());
        // A linear filter without mipmaps, as only level 0 is uploaded. Repeat wrapping lets a
        // material's scale and offset move UVs outside 0 to 1; the overlay overrides it with its
        // own sampler.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        gpu.version = texture->Version();
        ++m_Uploads;
    }
    return gpu.texture;
}

// Sends what stays the same for the whole scene pass. glUniform writes to the program in use, so
// m_Program must be current, and DrawShadowMap must have run, as the shadow values come from its
// results.
void GlRenderBackend::SetFrameUniforms(const FrameData& frame)
{
    const Uniforms& u = *m_Uniforms;
    // The view matrix applies first, then the projection; swapping the factors would break the
    // transform.
    const Matrix4x4 viewProjection = frame.camera.projection * frame.camera.view;
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, viewProjection.Data());
    glUniform3f(u.ambient, frame.ambient.r, frame.ambient.g, frame.ambient.b);
    glUniform3f(u.cameraPosition, frame.camera.position.x, frame.camera.position.y, frame.camera.position.z);
    glUniform3f(u.cameraForward, frame.camera.forward.x, frame.camera.forward.y, frame.camera.forward.z);
    SetColorUniform(u.fogColor, frame.fog.color);
    glUniform2f(u.fogRange, frame.fog.start, frame.fog.end);
    glUniform1i(u.mainTexture, 0);
    SetShadowUniforms();

    // The first directional light becomes the sun, the same one DrawShadowMap picks, so that the
    // shadows belong to the light they darken. Further directional lights, and point lights beyond
    // kMaxPointLights, are dropped in list order.
    bool hasDirectional = false;
    float positions[Light::kMaxPointLights * 4] = {};
    float colors[Light::kMaxPointLights * 3] = {};
    int points = 0;
    for (const LightData& light : frame.lights)
    {
        if (light.type == LightType::Directional && !hasDirectional)
        {
            hasDirectional = true;
            glUniform3f(u.lightDirection, light.direction.x, light.direction.y, light.direction.z);
            glUniform3f(u.lightColor, light.color.r, light.color.g, light.color.b);
            // Left unset without a sun, when the shader does not call SunVisibility at all.
            glUniform1f(u.shadowStrength, light.shadowStrength);
        }
        else if (light.type == LightType::Point && points < Light::kMaxPointLights)
        {
            const float values[4] = {light.position.x, light.position.y, light.position.z, light.range};
            std::copy(values, values + 4, positions + points * 4);
            const float rgb[3] = {light.color.r, light.color.g, light.color.b};
            std::copy(rgb, rgb + 3, colors + points * 3);
            ++points;
        }
    }
    glUniform1i(u.hasDirectional, hasDirectional ? 1 : 0);
    glUniform1i(u.pointCount, points);
    // The arrays go up at full length; entries past the count are zero and the shader's loop stops
    // before them. kMaxPointLights must not exceed the array size of 4 written in the fragment
    // shader.
    glUniform4fv(u.pointPositionRange, Light::kMaxPointLights, positions);
    glUniform3fv(u.pointColor, Light::kMaxPointLights, colors);
}

// With no shadow map drawn this frame, the pass may still hold the count of an earlier one, hence
// the zero.
size_t GlRenderBackend::LastFrameShadowCasters() const
{
    return m_ShadowTaps > 0 ? m_ShadowPass->LastFrameCasters() : 0;
}

// Converts the shadow map's settings to the units the shader works in. The depth bias turns from
// world units into map depth: a bias of 0.1 with a box depth of 50 becomes 0.1 / (2 x 50) = 0.001.
void GlRenderBackend::SetShadowUniforms()
{
    const Uniforms& u = *m_Uniforms;
    const ShadowMapDef& def = m_ShadowPass->Def();
    glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, m_ShadowPass->ViewProjection().Data());
    // Set even in frames without shadows: uniforms start at 0, where uMainTexture lives, and GL
    // rejects a draw whose samplers of different types share one unit.
    glUniform1i(u.shadowMap, kShadowMapUnit);
    // The width of one texel in texture coordinates, the step between neighbouring samples of a
    // soft shadow.
    glUniform1f(u.shadowTexel, 1.0f / static_cast<float>(def.size));
    // Map depth runs 0 to 1 over the box's 2 x depth world units.
    glUniform1f(u.shadowBias, def.depthBias / (2.0f * def.depth));
    // The setting is in texels, but the vertex shader moves a world position, so it is scaled by a
    // texel's size: 2 texels of 0.05 units give an offset of 0.1.
    glUniform1f(u.shadowNormalOffset, def.normalOffsetTexels * def.TexelSize());
    if (m_ShadowTaps > 0)
        m_ShadowPass->BindMap(kShadowMapUnit);
}

// Draws the shadow casters into the map and returns the samples per side for the scene pass: 0 for
// no shadows, 1 for hard ones, kSoftShadowTaps for soft ones. Needs m_Sorted filled by SortDraws.
int GlRenderBackend::DrawShadowMap(const FrameData& frame)
{
    const auto sun =
        std::find_if(frame.lights.begin(), frame.lights.end(),
                     [](const LightData& light) { return light.type == LightType::Directional; });
    // When Begin declines, nothing is drawn, End is not called, and the scene is lit without
    // shadows.
    if (sun == frame.lights.end() || !m_ShadowPass->Begin(*sun, frame.camera))
        return 0;
    for (const SortedDraw& draw : m_Sorted)
    {
        const DrawItem& item = *draw.item;
        // Transparent and unlit items cast no shadow whatever their own flag says, and casters
        // that cannot reach the shadow box are skipped before their mesh is uploaded.
        if (draw.transparent || !item.castShadows || !item.material->GetShader().lit ||
            !ReachesShadowBox(m_ShadowPass->ViewProjection(), item.mesh->GetBounds(), item.localToWorld))
            continue;
        // A mesh uploaded here is found up to date when Submit asks for it in the same frame, so
        // it is not uploaded twice.
        if (const std::optional<DrawRange> range = PrepareRange(item))
        {
            glBindVertexArray(range->vertexArray);
            m_ShadowPass->DrawCaster(item.localToWorld, range->offset, range->count);
            ++m_DrawCalls;
        }
    }
    m_ShadowPass->End();
    return sun->shadows == LightShadows::Soft ? kSoftShadowTaps : 1;
}

// Makes sure the mesh is on the GPU and gives the index range of the item's submesh. Returns
// nothing if the mesh has no such submesh or it holds no indices, and callers then skip the item.
std::optional<GlRenderBackend::DrawRange> GlRenderBackend::PrepareRange(const DrawItem& item)
{
    const GpuMesh& gpu = PrepareMesh(*item.mesh);
    if (item.subMesh >= static_cast<int>(gpu.subMeshes.size()))
        return std::nullopt;
    const auto [offset, count] = gpu.subMeshes[static_cast<size_t>(item.subMesh)];
    if (count == 0)
        return std::nullopt;
    return DrawRange{gpu.vertexArray, offset, count};
}

// Fills m_Sorted for both the shadow and the scene pass. It stores pointers into the frame's draw
// list, so its contents are meant for the current Render call only. Depth is the distance of the
// object's origin along the camera's forward axis, not the straight distance to the camera.
void GlRenderBackend::SortDraws(const FrameData& frame)
{
    m_Sorted.clear();
    for (const DrawItem& item : frame.draws.Items())
    {
        const Vector3 position = item.localToWorld.GetPosition();
        m_Sorted.push_back({&item, item.material->IsTransparent(),
                            Vector3::Dot(position - frame.camera.position, frame.camera.forward)});
    }
    // Opaque first, grouped by material; then transparent ones by sorting order, then from far to near.
    std::stable_sort(m_Sorted.begin(), m_Sorted.end(),
                     [](const SortedDraw& a, const SortedDraw& b)
                     {
                         // Opaque surfaces go first so that their depth is in place when
                         // transparent ones are tested against it.
                         if (a.transparent != b.transparent)
                             return !a.transparent;
                         if (a.transparent && a.item->sortingOrder != b.item->sortingOrder)
                             return a.item->sortingOrder < b.item->sortingOrder;
                         // Blending depends on order: with equal sorting orders, an item at depth
                         // 9 is drawn before one at depth 4, which then blends over it.
                         if (a.transparent)
                             return a.depth > b.depth;
                         // Opaque items with the same material keep the order in which they were
                         // added, since the sort is stable.
                         return a.item->material->Serial() < b.item->material->Serial();
                     });
}

// Draws one item in the scene pass. It sets all uniforms and blend state that vary between draws,
// even those the shader's switches leave unused, so nothing carries over from the previous item.
// Expects m_Program in use and the frame uniforms set.
void GlRenderBackend::Submit(const DrawItem& item, const FrameData& frame)
{
    const Uniforms& u = *m_Uniforms;
    const std::optional<DrawRange> range = PrepareRange(item);
    if (!range)
        return;

    const Material& material = *item.material;
    const Shader& shader = material.GetShader();
    // PrepareTexture binds to the active unit, and binding the shadow map may have left another
    // one active.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, PrepareTexture(material.GetMainTexture().get()));
    const Vector2 scale = material.GetMainTextureScale();
    const Vector2 offsetUV = material.GetMainTextureOffset();
    glUniform4f(u.textureST, scale.x, scale.y, offsetUV.x, offsetUV.y);
    SetColorUniform(u.color, material.GetColor());
    SetColorUniform(u.lineColor, material.GetColor("_ColorLine"));
    SetColorUniform(u.tintColor, material.GetColor("_TintColor"));
    glUniform1i(u.lit, shader.lit ? 1 : 0);
    // Fog needs both the shader's and the frame's consent.
    glUniform1i(u.fog, shader.fog && frame.fog.enabled ? 1 : 0);
    glUniform1i(u.useLineColor, shader.lineColor ? 1 : 0);
    glUniform1i(u.useTint, shader.tintColor ? 1 : 0);
    // Zero taps makes SunVisibility return 1, which is how a single item opts out of shadows.
    glUniform1i(u.shadowTaps, item.receiveShadows && shader.lit ? m_ShadowTaps : 0);

    // Blended items test depth but do not write it, so they cannot hide other blended surfaces
    // drawn later. At alpha 0.25, Transparent gives 0.25 of the new colour plus 0.75 of the old;
    // Additive adds the 0.25 and keeps the old colour whole.
    switch (material.GetBlendMode())
    {
    case BlendMode::Opaque:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
    case BlendMode::Transparent:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        break;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDepthMask(GL_FALSE);
        break;
    }

    glUniformMatrix4fv(u.model, 1, GL_FALSE, item.localToWorld.Data());
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale:
    // stretching x by 2 multiplies a normal's x by 0.5. The shader normalises the length
    // afterwards.
    const Matrix4x4 normalMatrix = item.localToWorld.Inverse().Transpose();
    glUniformMatrix4fv(u.normalMatrix, 1, GL_FALSE, normalMatrix.Data());
    // A mirrored transform turns clockwise corners counter-clockwise on screen.
    glFrontFace(item.localToWorld.Determinant() < 0.0f ? GL_CCW : GL_CW);

    glBindVertexArray(range->vertexArray);
    // GL takes the offset into the bound index buffer in bytes, disguised as a pointer: index 6
    // becomes 6 x 4 = 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range->count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(range->offset * sizeof(uint32_t)));
    ++m_DrawCalls;
}

// Deletes the GL copies of meshes and textures that have gone undrawn for more than
// kEvictAfterFrames frames. The entry goes with its GL objects, so a resource that is drawn again
// later counts as new and is uploaded afresh.
void GlRenderBackend::EvictUnused()
{
    for (auto it = m_Meshes.begin(); it != m_Meshes.end();)
    {
        if (m_Frame - it->second.lastUsed <= kEvictAfterFrames)
        {
            ++it;
            continue;
        }
        glDeleteVertexArrays(1, &it->second.vertexArray);
        glDeleteBuffers(1, &it->second.vertexBuffer);
        glDeleteBuffers(1, &it->second.indexBuffer);
        // erase returns the next entry, so the loop must not advance the iterator again.
        it = m_Meshes.erase(it);
    }
    for (auto it = m_Textures.begin(); it != m_Textures.end();)
    {
        if (m_Frame - it->second.lastUsed <= kEvictAfterFrames)
        {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.texture);
        it = m_Textures.erase(it);
    }
}

// Returns the framebuffer the scene should be drawn into: the offscreen target when
// post-processing is on, otherwise the output itself. The target is kept between frames and
// rebuilt when the viewport size changes.
unsigned GlRenderBackend::PrepareSceneTarget()
{
    if (!PostProcessing())
    {
        ReleaseSceneTarget();
        return m_Framebuffer;
    }
    if (m_SceneTarget.width == m_Width && m_SceneTarget.height == m_Height)
    {
        // A size that failed once is not tried again each frame, which would also repeat the error
        // in the log.
        if (m_SceneTarget.failed)
            return m_Framebuffer;
        // Zero means that no target has been built yet, even though the sizes agree.
        if (m_SceneTarget.framebuffer != 0)
            return m_SceneTarget.framebuffer;
    }
    // Resets the whole struct, so it has to come before the new size is stored.
    ReleaseSceneTarget();
    SceneTarget& target = m_SceneTarget;
    target.width = m_Width;
    target.height = m_Height;
    glGenTextures(1, &target.colorTexture);
    glBindTexture(GL_TEXTURE_2D, target.colorTexture);
    // The null pointer reserves storage without filling it; DrawScene clears it before drawing.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_Width, m_Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // One texel per pixel: nearest sampling copies the scene without blurring it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &target.depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, m_Width, m_Height);
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.colorTexture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              target.depthBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        Log::Error(
            "GL renderer: the post-processing target of {}x{} pixels is incomplete; drawing without it",
            m_Width, m_Height);
        // Clears the failed mark along with everything else, which is why the mark is set after
        // it. A new viewport size, or switching post-processing off and on, leads to another
        // attempt.
        ReleaseSceneTarget();
        m_SceneTarget = {.width = m_Width, .height = m_Height, .failed = true};
        return m_Framebuffer;
    }
    return target.framebuffer;
}

// The three objects are created together, so a framebuffer other than 0 means that all of them
// exist. Clearing the struct makes a second call harmless.
void GlRenderBackend::ReleaseSceneTarget()
{
    if (m_SceneTarget.framebuffer != 0)
    {
        glDeleteFramebuffers(1, &m_SceneTarget.framebuffer);
        glDeleteTextures(1, &m_SceneTarget.colorTexture);
        glDeleteRenderbuffers(1, &m_SceneTarget.depthBuffer);
    }
    m_SceneTarget = {};
}

// Clears the target and draws the sorted items into it. Sets its own framebuffer, viewport and
// depth state, as the shadow pass or the previous frame's overlay may have left others.
void GlRenderBackend::DrawScene(const FrameData& frame, unsigned target)
{
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, m_Width, m_Height);
    // glClear obeys the depth mask; with writes off, the old depth values would survive.
    glDepthMask(GL_TRUE);
    glClearColor(frame.camera.background.r, frame.camera.background.g, frame.camera.background.b, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    // Must come before SetFrameUniforms, whose values go to the program in use.
    glUseProgram(m_Program);
    SetFrameUniforms(frame);
    for (const SortedDraw& draw : m_Sorted)
        Submit(*draw.item, frame);
    glBindVertexArray(0);
    // The last item may have been a blended one, so the default state is restored for whatever
    // follows.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Copies the offscreen scene to the output through the grading shader. The three vertices land at
// (-1, -1), (3, -1) and (-1, 3) in clip space, which covers the whole viewport, so the output
// needs no clear first.
void GlRenderBackend::ApplyPostProcessing()
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glViewport(0, 0, m_Width, m_Height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(m_PostProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_SceneTarget.colorTexture);
    glUniform1i(m_PostSceneUniform, 0);
    glBindVertexArray(m_PostVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_DrawCalls;
    glBindVertexArray(0);
}

// The overlay's meshes share one vertex array and one pair of buffers, whose contents
// DrawOverlayMesh replaces for each mesh.
void GlRenderBackend::CreateOverlayObjects()
{
    m_OverlayProgram = LinkGlProgram("overlay", kOverlayVertexShader, kOverlayFragmentShader);
    m_OverlayScreenUniform = glGetUniformLocation(m_OverlayProgram, "uScreen");
    m_OverlayTextureUniform = glGetUniformLocation(m_OverlayProgram, "uTexture");
    glGenVertexArrays(1, &m_OverlayVertexArray);
    glGenBuffers(1, &m_OverlayVertexBuffer);
    glGenBuffers(1, &m_OverlayIndexBuffer);
    glBindVertexArray(m_OverlayVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_OverlayVertexBuffer);
    // Recorded in the vertex array, so binding that array later is enough to select this index
    // buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_OverlayIndexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(OverlayVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
    glBindVertexArray(0);
    // A bound sampler takes precedence over the texture's own parameters, so a texture that
    // repeats in the scene can be clamped in the overlay and does not bleed in from its opposite
    // edge.
    glGenSamplers(1, &m_OverlaySampler);
    glSamplerParameteri(m_OverlaySampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(m_OverlaySampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(m_OverlaySampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(m_OverlaySampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GlRenderBackend::ReleaseOverlayObjects()
{
    glDeleteSamplers(1, &m_OverlaySampler);
    glDeleteBuffers(1, &m_OverlayIndexBuffer);
    glDeleteBuffers(1, &m_OverlayVertexBuffer);
    glDeleteVertexArrays(1, &m_OverlayVertexArray);
    glDeleteProgram(m_OverlayProgram);
}

// Draws the overlay straight into the output after post-processing, so it is neither graded nor
// darkened by the vignette. Depth is off: meshes and their batches cover one another in list
// order.
void GlRenderBackend::DrawOverlay(const std::vector<OverlayMesh>& overlay)
{
    if (overlay.empty())
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glViewport(0, 0, m_Width, m_Height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Straight alpha over the frame; the target's alpha gathers coverage the same way.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m_OverlayProgram);
    // Positions are in pixels: with a width of 800, x = 200 becomes 200 / 800 x 2 - 1 = -0.5 in
    // clip space.
    glUniform2f(m_OverlayScreenUniform, static_cast<float>(m_Width), static_cast<float>(m_Height));
    glUniform1i(m_OverlayTextureUniform, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, m_OverlaySampler);
    glBindVertexArray(m_OverlayVertexArray);
    for (const OverlayMesh& mesh : overlay)
        DrawOverlayMesh(mesh);
    glBindVertexArray(0);
    // A sampler left on unit 0 would also override the wrapping of the scene's textures in the
    // next frame.
    glBindSampler(0, 0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Uploads one mesh and draws its batches, one draw call per batch that has indices. Relies on
// DrawOverlay for the program, the sampler, the active texture unit and the bound vertex array.
void GlRenderBackend::DrawOverlayMesh(const OverlayMesh& mesh)
{
    if (mesh.Empty())
        return;
    // The vertex array does not hold this binding, and PrepareMesh points it at other buffers. The
    // index upload needs no bind, because the overlay's vertex array supplies its buffer.
    glBindBuffer(GL_ARRAY_BUFFER, m_OverlayVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(OverlayVertex)),
                 mesh.Vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)),
                 mesh.Indices().data(), GL_STREAM_DRAW);
    for (const OverlayBatch& batch : mesh.Batches())
    {
        if (batch.indexCount == 0)
            continue;
        // The outer bind matters for a batch without a texture, as PrepareTexture returns the
        // white one unbound.
        glBindTexture(GL_TEXTURE_2D, PrepareTexture(batch.texture));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(batch.firstIndex) * sizeof(uint32_t)));
        ++m_DrawCalls;
    }
}

// Draws a whole frame. The counters restart here, so they describe the latest frame only.
void GlRenderBackend::Render(const FrameData& frame)
{
    // Raised before any resource is touched, so that lastUsed equals the current frame for
    // everything drawn in it.
    ++m_Frame;
    m_Uploads = 0;
    m_DrawCalls = 0;
    SortDraws(frame);
    // Runs before DrawScene, which samples the finished map and reads m_ShadowTaps.
    m_ShadowTaps = DrawShadowMap(frame);
    const unsigned target = PrepareSceneTarget();
    DrawScene(frame, target);
    // The two differ only when the scene went to the offscreen target; otherwise it is already in
    // the output.
    if (target != m_Framebuffer)
        ApplyPostProcessing();
    DrawOverlay(frame.overlay);
    // Checking every 60th frame keeps the scan cheap; an unused entry may therefore outlive its
    // limit by up to 59 frames.
    if (m_Frame % 60 == 0)
        EvictUnused();
}

// Clears the output framebuffer without drawing a frame; the counters and the offscreen target
// stay as they are.
void GlRenderBackend::Clear(const Color& color)
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glViewport(0, 0, m_Width, m_Height);
    // The clear would leave the depth buffer untouched if depth writes were off.
    glDepthMask(GL_TRUE);
    glClearColor(color.r, color.g, color.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Reads the output framebuffer back at the current viewport size, waiting for the GPU to finish
// drawing it. Rows arrive from the bottom up, as GL delivers them.
std::optional<Image> GlRenderBackend::ReadPixels()
{
    Image image{m_Width, m_Height,
                std::vector<Color32>(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height))};
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    // Rows are packed without padding, matching the width x height array they are written to.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    return image;
}

} // namespace engine
