/*
 * Loads templates from an in-memory asset source and checks what their render components end up
 * holding. The JSON goes in first, Templates turns it into objects or refuses it, and the tests
 * then compare the components with what RenderAssets returns for the same path or primitive. Much
 * of this is about identity: materials and meshes are compared as pointers, so a second equal copy
 * would fail. The source and the RenderAssets contents are static state, which the fixture empties
 * around the tests.
 */
#include "engine/render/RenderAssets.h"
#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{

constexpr const char* kSawMaterial =
    R"({"kind": "material", "name": "Saw", "shader": "Lit", "color": "red"})";

// Render components authored in template files, with materials and meshes referred to by path and name.
class RenderAssetsTest : public testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        // Loading one path twice yields one shared material, so a leftover from another test could
        // stand in for the JSON installed by this one.
        RenderAssets::Clear();
    }
    void TearDown() override
    {
        RenderAssets::Clear();
        AssetSource::InstallMemory({});
        RuntimeFixture::TearDown();
    }
};

TEST_F(RenderAssetsTest, TemplatesNameMaterialsByPathAndMeshesByPrimitive)
{
    // The keys carry the .json ending, while the templates and the material references below leave
    // it out.
    AssetSource::InstallMemory({
        {"materials/Saw.json", kSawMaterial},
        {"templates/Saw.json", R"({"kind": "template", "root": {"name": "Saw", "components": [
            {"type": "engine.MeshFilter", "fields": {"mesh": "Cylinder"}},
            {"type": "engine.MeshRenderer", "fields": {"materials": ["materials/Saw", null]}},
            {"type": "engine.Light", "fields": {"type": "Point", "range": 3, "color": "#00FF00"}}]}})"},
        {"templates/Rig.json", R"({"kind": "template", "root": {"name": "Rig", "components": [
            {"type": "engine.Camera", "fields": {"fieldOfView": 40, "farClipPlane": 200,
             "backgroundColor": [0, 0, 1], "isMain": false}}]}})"},
    });
    // Must exist before the templates are instantiated, or their load errors would not be counted.
    LogCapture capture;
    GameObject* first = Templates::Instantiate("templates/Saw");
    GameObject* second = Templates::Instantiate("templates/Saw");
    GameObject* rig = Templates::Instantiate("templates/Rig");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);

    auto* renderer = first->GetComponent<MeshRenderer>();
    // The null entry keeps its slot in the list. The ASSERT guards the read of index 1 further
    // down.
    ASSERT_EQ(renderer->GetSharedMaterials().size(), 2u);
    EXPECT_EQ(renderer->GetSharedMaterial(), RenderAssets::LoadMaterial("materials/Saw"));
    EXPECT_EQ(renderer->GetSharedMaterial()->GetColor(), Color::Red());
    EXPECT_EQ(renderer->GetSharedMaterials()[1], nullptr);
    // Two instances of one template share the material, so a change to it would show on both.
    EXPECT_EQ(second->GetComponent<MeshRenderer>()->GetSharedMaterial(), renderer->GetSharedMaterial());
    EXPECT_EQ(first->GetComponent<MeshFilter>()->GetMesh(),
              RenderAssets::SharedPrimitive(PrimitiveType::Cylinder));

    const Light* light = first->GetComponent<Light>();
    EXPECT_EQ(light->GetLightType(), LightType::Point);
    EXPECT_EQ(light->GetRange(), 3.0f);
    EXPECT_EQ(light->GetColor(), Color::Green());

    const Camera* camera = rig->GetComponent<Camera>();
    EXPECT_EQ(camera->GetFieldOfView(), 40.0f);
    EXPECT_EQ(camera->GetFarClipPlane(), 200.0f);
    // Three numbers are enough for a colour; the alpha left out has to match the one in
    // Color::Blue().
    EXPECT_EQ(camera->GetBackgroundColor(), Color::Blue());
    EXPECT_EQ(Camera::Main(), nullptr) << "isMain false keeps it out of the main slot";
}

TEST_F(RenderAssetsTest, ACloneSharesTheMaterialsAndCopiesOnItsOwnFirstUse)
{
    AssetSource::InstallMemory({{"materials/Saw.json", kSawMaterial}});
    GameObject& original = GameObject::Create("Saw");
    auto* renderer = original.AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(RenderAssets::LoadMaterial("materials/Saw"));
    // GetMaterial gives this renderer a copy of its own, which takes over the shared slot. The
    // clone therefore starts from that copy, not from the loaded material, and makes another copy
    // when GetMaterial is called on it.
    auto own = renderer->GetMaterial();
    GameObject& copy = Runtime::Instantiate(original);
    auto* copied = copy.GetComponent<MeshRenderer>();
    EXPECT_EQ(copied->GetSharedMaterial(), own);
    EXPECT_NE(copied->GetMaterial(), own);
}

TEST_F(RenderAssetsTest, UnknownMeshesAndMissingMaterialsAreLoadErrors)
{
    AssetSource::InstallMemory({
        {"templates/BadMesh.json", R"({"kind": "template", "root": {"components": [
            {"type": "engine.MeshFilter", "fields": {"mesh": "Teapot"}}]}})"},
        {"templates/BadMaterial.json", R"({"kind": "template", "root": {"components": [
            {"type": "engine.MeshRenderer", "fields": {"materials": ["materials/Missing"]}}]}})"},
    });
    LogCapture capture;
    // A bad reference fails the whole template at load, before an object is created from it.
    EXPECT_EQ(Templates::Load("templates/BadMesh"), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error, "Teapot"), 1);
    EXPECT_EQ(Templates::Load("templates/BadMaterial"), nullptr);
    // At least one, since the path may be named by more than one message on the way up.
    EXPECT_GE(capture.Count(LogLevel::Error, "materials/Missing"), 1);
}

} // namespace
} // namespace engine
