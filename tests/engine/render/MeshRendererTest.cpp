/*
 * Follows mesh renderers from their material slots to the numbers a render backend receives. Most
 * tests build an object with a mesh filter and a renderer, then query the renderer directly for
 * materials, bounds or draws. The frame test installs a NullRenderBackend, advances the runtime
 * and reads back what the last frame was given. The backend and the lists of active components are
 * shared by the process, so they have to be cleaned up between tests.
 */
#include "engine/render/MeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{

class MeshRendererTest : public testing::RuntimeFixture
{
protected:
    // The backend is removed before the base fixture tears down. This runs after every test,
    // including those that installed none.
    void TearDown() override
    {
        Renderer::Uninstall();
        RuntimeFixture::TearDown();
    }

    // The mesh goes into the filter and the materials into the renderer's slots, one per list
    // entry. The component belongs to its game object, so the returned reference must not be used
    // once that object is destroyed or the runtime reset.
    static MeshRenderer& MakeRenderer(std::shared_ptr<Mesh> mesh,
                                      std::vector<std::shared_ptr<Material>> materials)
    {
        GameObject& object = GameObject::Create("Drawn");
        object.AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
        MeshRenderer& renderer = *object.AddComponent<MeshRenderer>();
        renderer.SetSharedMaterials(std::move(materials));
        return renderer;
    }
};

TEST_F(MeshRendererTest, APerRendererMaterialLeavesTheSharedOneAlone)
{
    auto shared = Material::Create("Lit", "Saw");
    MeshRenderer& first = MakeRenderer(Primitives::Box(), {shared});
    MeshRenderer& second = MakeRenderer(Primitives::Box(), {shared});

    // The first GetMaterial clones the shared material and puts the clone in the slot. Later calls
    // find it there and return it, so changes made through it stay with this renderer.
    auto own = first.GetMaterial();
    EXPECT_NE(own, shared);
    EXPECT_EQ(first.GetMaterial(), own) << "the copy is made once";
    EXPECT_EQ(first.GetSharedMaterial(), own) << "the copy now sits in the slot";
    own->SetColor(Color::Red());
    EXPECT_EQ(shared->GetColor(), Color::White());
    EXPECT_EQ(second.GetSharedMaterial(), shared);

    shared->SetColor(Color::Blue());
    EXPECT_EQ(second.GetSharedMaterial()->GetColor(), Color::Blue()) << "shared changes show on every user";
    EXPECT_EQ(own->GetColor(), Color::Red());

    // Assigning a shared material also ends the slot's claim to own its content. Otherwise the
    // next GetMaterial would hand out the shared one, and edits would reach the second renderer.
    first.SetSharedMaterial(shared);
    EXPECT_NE(first.GetMaterial(), shared) << "a new shared material is copied again on use";
}

TEST_F(MeshRendererTest, GetMaterialsCopiesEverySlotOnce)
{
    auto inner = Material::Create("Lit", "Inner");
    auto outer = Material::Create("Lit", "Outer");
    MeshRenderer& renderer = MakeRenderer(Primitives::Box(), {inner, outer});
    auto materials = renderer.GetMaterials();
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0]->GetName(), "Inner (Instance)");
    EXPECT_EQ(materials[1]->GetName(), "Outer (Instance)");
    // The vectors hold pointers, so equality means that no slot was cloned a second time.
    EXPECT_EQ(renderer.GetMaterials(), materials);
}

TEST_F(MeshRendererTest, WorldBoundsFollowTheTransform)
{
    MeshRenderer& renderer = MakeRenderer(Primitives::Box({2, 2, 2}), {Material::Create()});
    Transform& transform = renderer.GetTransform();
    // A box of size 2 has extents of 1, so scale (1, 3, 1) gives extents (1, 3, 1), and the
    // position becomes the centre.
    transform.SetPosition({10, 0, 5});
    transform.SetLocalScale({1, 3, 1});
    Bounds bounds = renderer.GetBounds();
    EXPECT_EQ(bounds.center, Vector3(10, 0, 5));
    EXPECT_EQ(bounds.extents, Vector3(1, 3, 1));

    transform.SetLocalScale(Vector3::One());
    // Turned by 45 degrees about y, the unit half sizes along x and z both add to each axis: 0.707
    // + 0.707 = 1.414. The y extent stays 1.
    transform.SetRotation(Quaternion::Euler(0, 45, 0));
    bounds = renderer.GetBounds();
    EXPECT_NEAR(bounds.extents.x, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(bounds.extents.z, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(bounds.extents.y, 1.0f, 1e-4f);

    // Without a mesh the bounds shrink to a point at the transform's position, not at the world
    // origin.
    renderer.GetComponent<MeshFilter>()->SetMesh(nullptr);
    EXPECT_EQ(renderer.GetBounds().extents, Vector3::Zero());
    EXPECT_EQ(renderer.GetBounds().center, Vector3(10, 0, 5));
}

TEST_F(MeshRendererTest, EachSubMeshDrawsWithItsOwnSlot)
{
    auto mesh = Mesh::Create("Spiral");
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
    // Sub-mesh 2 is left without triangles on purpose. First it has no slot, later it has one but
    // nothing to draw.
    mesh->SetSubMeshCount(3);
    mesh->SetTriangles({0, 1, 2}, 0);
    mesh->SetTriangles({1, 3, 2}, 1);
    auto a = Material::Create("Lit", "A");
    auto b = Material::Create("Lit", "B");
    MeshRenderer& renderer = MakeRenderer(mesh, {a, b});
    DrawList list;
    renderer.CollectDraws(list);
    ASSERT_EQ(list.Size(), 2u) << "sub-mesh 2 has no slot";
    EXPECT_EQ(list.Items()[0].material, a.get());
    EXPECT_EQ(list.Items()[0].subMesh, 0);
    EXPECT_EQ(list.Items()[1].material, b.get());
    EXPECT_EQ(list.Items()[1].subMesh, 1);

    // Slot 1 is null, so sub-mesh 1 is skipped though it has a triangle. Slot 2 holds a material,
    // but sub-mesh 2 is empty. That leaves the draw for slot 0.
    renderer.SetSharedMaterials({a, nullptr, b});
    list.Clear();
    renderer.CollectDraws(list);
    ASSERT_EQ(list.Size(), 1u) << "a null slot and an empty sub-mesh draw nothing";
    EXPECT_EQ(list.Items()[0].material, a.get());
}

TEST_F(MeshRendererTest, OnlyActiveEnabledRenderersReachTheFrame)
{
    auto backend = std::make_shared<NullRenderBackend>();
    Renderer::Install(backend);
    RunFrames(1);
    EXPECT_EQ(backend->FrameCount(), 0) << "no main camera, no frame";

    GameObject& cameraObject = GameObject::Create("Camera");
    Camera& camera = *cameraObject.AddComponent<Camera>();
    camera.SetBackgroundColor(Color::Green());
    // Three renderers differ in one thing each: one is left as made, one has its component
    // disabled and one sits on an inactive object.
    MeshRenderer& shown = MakeRenderer(Primitives::Box(), {Material::Create()});
    MeshRenderer& disabled = MakeRenderer(Primitives::Box(), {Material::Create()});
    MeshRenderer& hidden = MakeRenderer(Primitives::Box(), {Material::Create()});
    disabled.SetEnabled(false);
    hidden.GetGameObject().SetActive(false);
    GameObject::Create("Sun").AddComponent<Light>();
    RenderSettings::SetFog(true);
    RenderSettings::SetFogEndDistance(42.0f);

    RunFrames(1);
    // The count is 1 after two runs because the first had no camera and reached no backend.
    EXPECT_EQ(backend->FrameCount(), 1);
    EXPECT_EQ(backend->LastDrawCount(), 1u);
    EXPECT_EQ(backend->LastLightCount(), 1u);
    EXPECT_EQ(backend->LastBackground(), Color::Green());
    EXPECT_TRUE(backend->LastFog().enabled);
    EXPECT_EQ(backend->LastFog().end, 42.0f);
    EXPECT_EQ(Renderer::LastStats().renderers, 1u);

    // One renderer leaves and another returns, so the draw count stays at 1. The hidden object is
    // still inactive.
    Runtime::Destroy(&shown.GetGameObject());
    disabled.SetEnabled(true);
    RunFrames(2);
    EXPECT_EQ(backend->LastDrawCount(), 1u) << "the destroyed one is gone, the re-enabled one draws";
}

TEST_F(MeshRendererTest, RenderersFreedByAResetDropOutOfTheList)
{
    MakeRenderer(Primitives::Box(), {Material::Create()});
    EXPECT_EQ(RendererComponent::ActiveRenderers().size(), 1u);
    // The reset frees components without a Destroy call for each, so they must leave the static
    // list as they go or it would keep dangling entries.
    Runtime::ResetForTests();
    EXPECT_TRUE(RendererComponent::ActiveRenderers().empty());
    EXPECT_TRUE(Light::ActiveLights().empty());
}

} // namespace
} // namespace engine
