#pragma once

#include "engine/core/EnumInfo.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/Overlay.h"

#include <vector>

namespace engine
{

class Mesh;
class Material;

// One draw: a sub-mesh with a material at a world pose. The pointers are valid for the frame being drawn
// only (renderers hold the meshes and materials); back ends must not keep them.
struct DrawItem
{
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    Matrix4x4 localToWorld;
    // Transparent draws go in ascending sorting order first, then from far to near (sprites set it).
    int sortingOrder = 0;
    // Whether the draw casts the sun's shadow and darkens where the sun is shadowed. Both count only with a
    // lit shader, and casting only when opaque. Off unless the renderer sets them (mesh renderers and
    // ribbons do, from their switches).
    bool castShadows = false;
    bool receiveShadows = false;
};

// What every renderer kind adds to for the frame. Mesh renderers add one item per drawn sub-mesh; lines,
// trails, particles and sprites add items over meshes they rebuild themselves.
class DrawList
{
public:
    void Add(const DrawItem& item) { m_Items.push_back(item); }
    void Clear() { m_Items.clear(); }
    const std::vector<DrawItem>& Items() const { return m_Items; }
    size_t Size() const { return m_Items.size(); }

private:
    std::vector<DrawItem> m_Items;
};

enum class LightType
{
    Directional,
    Point,
};
ENGINE_REGISTER_ENUM(LightType, {{"Directional", LightType::Directional}, {"Point", LightType::Point}})

// The shadows a directional light casts: none, hard edges (one filtered sample of the shadow map), or soft
// edges (3 x 3 filtered samples).
enum class LightShadows
{
    None,
    Hard,
    Soft,
};
ENGINE_REGISTER_ENUM(LightShadows, {{"None", LightShadows::None},
                                    {"Hard", LightShadows::Hard},
                                    {"Soft", LightShadows::Soft}})

// A light as the back end sees it: colour already times intensity.
struct LightData
{
    LightType type = LightType::Directional;
    Color color = Color::White();
    // Directional: the direction the light travels (unit); point: unused.
    Vector3 direction = Vector3::Forward();
    // Point: world position and range (the light falls to 0 at the range).
    Vector3 position;
    float range = 10.0f;
    // Directional: the shadows it casts, and how much of its light a shadow takes away (0 none, 1 all: the
    // shadowed surface keeps the ambient light and the point lights only).
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;
};

// The camera as the back end sees it.
struct CameraData
{
    // World to camera space (left-handed, camera looks along +z) and camera to GL clip space.
    Matrix4x4 view;
    Matrix4x4 projection;
    Vector3 position;
    Vector3 forward = Vector3::Forward();
    Color background = Color::Black();
};

struct FogData
{
    bool enabled = false;
    Color color = Color::Gray();
    // Distances along the camera's forward axis, world units: no fog at `start`, only fog from `end` on.
    float start = 0.0f;
    float end = 300.0f;
};

// Everything one frame needs, built by Renderer::BuildFrame.
struct FrameData
{
    CameraData camera;
    Color ambient;
    FogData fog;
    std::vector<LightData> lights;
    DrawList draws;
    // The screen-space overlay drawn over everything (after post-processing), in draw order: one mesh per UI
    // canvas, filled by the overlay source (Renderer::SetOverlaySource). Empty without one.
    std::vector<OverlayMesh> overlay;
};

} // namespace engine
