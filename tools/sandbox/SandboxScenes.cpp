/*
 * Holds the sandbox's list of scenes and fills it with three of its own: primitives, materials in
 * fog, and a mesh rebuilt while running. Registration happens in static initialisers, before main
 * looks a scene up, and stores a builder that isn't called until its scene is chosen. The builders
 * share small helpers for the camera, sun, materials and pieces, and two components, Spinner and
 * GrowingBand, supply the motion once frames run.
 */
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSettings.h"
#include "tools/sandbox/SandboxScene.h"

#include <cmath>
#include <numbers>

namespace sandbox
{

// The list is local to the function so that it is constructed on the first call. Static
// initialisers in other source files may register before this file's own have run, and a plain
// global might not exist yet. For the same reason, the order of scenes between files isn't fixed
// by the code.
std::vector<SandboxScene>& Scenes()
{
    static std::vector<SandboxScene> scenes;
    return scenes;
}

// Returns true so that calls can be chained with && in the initialiser of a constant.
bool RegisterScene(SandboxScene scene)
{
    Scenes().push_back(std::move(scene));
    return true;
}

// Turns its object about y at a constant speed (degrees per second of game time).
class Spinner final : public engine::Component
{
    ENGINE_TYPE(Spinner, engine::Component)
public:
    float speed = 45.0f;

protected:
    void Update() override
    {
        // Scaled by the frame's time, so the speed holds at any frame rate: at 45 degrees per
        // second a frame of 0.02 seconds turns 0.9 degrees, and a full turn takes 8 seconds.
        GetTransform().Rotate({0.0f, speed * static_cast<float>(engine::Time::DeltaTime()), 0.0f});
    }
};
ENGINE_REGISTER_TYPE(Spinner, "sandbox.Spinner") {}

// A curled band that gains one section per frame and is rebuilt whole each time (a new mesh, the old one
// released at once), with its outer and inner faces in two sub-meshes: the way the game's roll grows.
class GrowingBand final : public engine::Component
{
    ENGINE_TYPE(GrowingBand, engine::Component)
public:
    static constexpr int kMaxSections = 240;

protected:
    // Steps the count through 2 to 240, then starts again at 2. The count is raised before the
    // rebuild because a single section has nothing to join to and would give no triangles.
    void Update() override
    {
        if (m_Sections >= kMaxSections)
            m_Sections = 1;
        ++m_Sections;
        Rebuild();
    }

private:
    // Needs a MeshFilter on the same object, whose mesh it replaces. Sections lie 6 degrees apart,
    // 60 to a turn, so the full band winds almost four times. The radius grows by 0.004 per
    // section, or 0.24 per turn, which is more than the thickness of 0.06 and keeps the turns from
    // touching.
    void Rebuild()
    {
        using engine::Vector3;
        std::vector<Vector3> vertices;
        std::vector<uint32_t> outer;
        std::vector<uint32_t> inner;
        for (int k = 0; k < m_Sections; ++k)
        {
            const float angle = static_cast<float>(k) * 6.0f * std::numbers::pi_v<float> / 180.0f;
            const float radius = 0.3f + 0.004f * static_cast<float>(k);
            const float thickness = 0.06f;
            // Adds four vertices per section in a fixed order that the indices below rely on:
            // outer left, outer right, inner left, inner right. Angle zero is at the bottom of the
            // curl.
            for (const float r : {radius + thickness * 0.5f, radius - thickness * 0.5f})
                for (const float x : {-0.5f, 0.5f})
                    vertices.emplace_back(x, r * -std::cos(angle), r * std::sin(angle));
            // The first section has no section before it to be joined to.
            if (k == 0)
                continue;
            // p is the first vertex of the previous section and q that of this one. For k = 1 they
            // are 0 and 4, so the outer face gets triangles 0, 1, 4 and 5, 4, 1, and the inner
            // face 2, 6, 3 and 7, 3, 6. The inner ones are wound the other way round so that the
            // two faces point in opposite directions.
            const auto p = static_cast<uint32_t>((k - 1) * 4);
            const uint32_t q = p + 4;
            outer.insert(outer.end(), {p, p + 1, q, q + 1, q, p + 1});
            inner.insert(inner.end(), {p + 2, q + 2, p + 3, q + 3, p + 3, q + 2});
        }
        auto* filter = GetComponent<engine::MeshFilter>();
        // The filter is empty on the first rebuild. Later the old mesh is released here, as a new
        // one is made each frame.
        if (filter->GetMesh())
            filter->GetMesh()->Release();
        auto mesh = engine::Mesh::Create("Band");
        mesh->MarkDynamic();
        mesh->SetVertices(std::move(vertices));
        // Both sub-meshes have to exist before triangles are assigned to them, and the normals
        // come last because they are computed from the vertices and triangles.
        mesh->SetSubMeshCount(2);
        mesh->SetTriangles(std::move(outer), 0);
        mesh->SetTriangles(std::move(inner), 1);
        mesh->RecalculateNormals();
        filter->SetMesh(std::move(mesh));
    }

    int m_Sections = 1;
};
ENGINE_REGISTER_TYPE(GrowingBand, "sandbox.GrowingBand") {}

namespace
{

using namespace engine;

Camera& MakeCamera(const Vector3& position, const Vector3& euler, const Color& background)
{
    GameObject& object = GameObject::Create("Camera");
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetRotation(Quaternion::Euler(euler));
    Camera& camera = *object.AddComponent<Camera>();
    camera.SetBackgroundColor(background);
    return camera;
}

// Sets a rotation but no position, and leaves the light's type at its default.
void MakeSun()
{
    GameObject& sun = GameObject::Create("Sun");
    sun.GetTransform().SetRotation(Quaternion::Euler(50.0f, -30.0f, 0.0f));
    sun.AddComponent<Light>()->SetIntensity(0.9f);
}

MeshRenderer& MakePiece(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                        const Vector3& position)
{
    // The mesh's name is read before the mesh is moved into the filter, so the mesh must not be
    // null.
    GameObject& object = GameObject::Create(mesh->GetName());
    object.GetTransform().SetPosition(position);
    object.AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
    MeshRenderer& renderer = *object.AddComponent<MeshRenderer>();
    renderer.SetSharedMaterial(std::move(material));
    return renderer;
}

std::shared_ptr<Material> Coloured(const char* shader, const Color& color)
{
    auto material = Material::Create(shader, shader);
    material->SetColor(color);
    return material;
}

void BuildPrimitives()
{
    const Color sky(0.55f, 0.75f, 0.95f);
    MakeCamera({0, 3.0f, -10}, {12, 0, 0}, sky);
    MakeSun();
    const std::vector<PrimitiveType> kinds = {PrimitiveType::Box,    PrimitiveType::Cylinder,
                                              PrimitiveType::Sphere, PrimitiveType::Capsule,
                                              PrimitiveType::Quad,   PrimitiveType::Ring};
    for (size_t i = 0; i < kinds.size(); ++i)
    {
        // Lays the six out in two rows of three: index 4 gives 4 % 3 = 1, so x = 0, and falls in
        // the lower row at y = -0.2.
        const float x = (static_cast<float>(i % 3) - 1.0f) * 1.7f;
        const float y = i < 3 ? 2.0f : -0.2f;
        MeshRenderer& piece =
            MakePiece(Primitives::Create(kinds[i]), Coloured("Lit", Color(0.85f, 0.55f, 0.3f)), {x, y, 0});
        piece.GetGameObject().AddComponent<Spinner>();
    }
    MakePiece(Primitives::Plane(), Coloured("Lit", Color(0.4f, 0.6f, 0.35f)), {0, -1.5f, 3});
}

void BuildMaterialsAndFog()
{
    const Color fog(0.85f, 0.8f, 0.7f);
    MakeCamera({0, 3, -6}, {12, 0, 0}, fog);
    MakeSun();
    RenderSettings::SetFog(true);
    // The fog has the camera's background colour, so distant boxes fade into the backdrop instead
    // of standing out against it.
    RenderSettings::SetFogColor(fog);
    RenderSettings::SetFogStartDistance(8.0f);
    RenderSettings::SetFogEndDistance(40.0f);
    // Warm wood, red saws, grey iron, blue glass and gold, receding into the fog; every third one has its
    // own material, tinted darker.
    const std::vector<std::shared_ptr<Material>> materials = {
        Coloured("Lit", Color(0.72f, 0.5f, 0.3f)), Coloured("Lit", Color(0.85f, 0.15f, 0.12f)),
        Coloured("Lit", Color(0.55f, 0.57f, 0.6f)), Coloured("Lit", Color(1.0f, 0.8f, 0.2f))};
    auto glass = Coloured("Unlit", Color(0.3f, 0.55f, 1.0f, 0.5f));
    glass->SetBlendMode(BlendMode::Transparent);
    for (int row = 0; row < 12; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            // Columns stand at x = -2.7, -0.9, 0.9 and 2.7; rows are 3 units apart, from z = 0 to
            // 33.
            const Vector3 position((static_cast<float>(column) - 1.5f) * 1.8f, 0.5f,
                                   static_cast<float>(row) * 3.0f);
            MeshRenderer& piece = MakePiece(RenderAssets::SharedPrimitive(PrimitiveType::Box),
                                            materials[static_cast<size_t>(column)], position);
            // Picks columns 0 and 3 in row 0, column 2 in row 1 and column 1 in row 2. GetMaterial
            // gives this renderer its own material, so darkening it leaves the other boxes in the
            // column unchanged.
            if ((row + column) % 3 == 0)
                piece.GetMaterial()->SetColor(piece.GetSharedMaterial()->GetColor() * 0.6f);
        }
        // Rows 1, 5 and 9 get a pane, placed halfway to the row in front: for row 1 that is z =
        // 1.5.
        if (row % 4 == 1)
            MakePiece(Primitives::Quad(), glass, {0, 1.2f, static_cast<float>(row) * 3.0f - 1.5f})
                .GetTransform()
                .SetLocalScale({3, 1, 1});
    }
    GameObject& lamp = GameObject::Create("Lamp");
    lamp.GetTransform().SetPosition({0, 2, 2});
    Light& light = *lamp.AddComponent<Light>();
    light.SetLightType(LightType::Point);
    light.SetColor(Color(1.0f, 0.6f, 0.2f));
    light.SetRange(8.0f);
    MakePiece(Primitives::Plane(100, 20), Coloured("Lit", Color(0.5f, 0.42f, 0.3f)), {0, 0, 40});
}

void BuildProceduralMesh()
{
    MakeCamera({2.5f, 1.0f, -1.5f}, {15, -55, 0}, Color(0.2f, 0.22f, 0.25f));
    MakeSun();
    GameObject& band = GameObject::Create("Band");
    band.AddComponent<MeshFilter>();
    MeshRenderer& renderer = *band.AddComponent<MeshRenderer>();
    // The order follows the sub-meshes: the first material is for the outer face, the second for
    // the inner one.
    renderer.SetSharedMaterials(
        {Coloured("Lit", Color(0.85f, 0.6f, 0.35f)), Coloured("Lit", Color(0.95f, 0.8f, 0.6f))});
    // The filter added above starts without a mesh; GrowingBand gives it one on its first update.
    band.AddComponent<GrowingBand>();
}

const bool s_Registered =
    RegisterScene({"primitives", "the seven primitive meshes, turning, lit by one sun", BuildPrimitives}) &&
    RegisterScene({"materials-and-fog", "shared and per-renderer materials, glass, a point light, linear fog",
                   BuildMaterialsAndFog}) &&
    RegisterScene(
        {"procedural-mesh", "a curled band with two sub-meshes rebuilt every frame", BuildProceduralMesh});

} // namespace
} // namespace sandbox
