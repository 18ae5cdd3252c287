/*
 * Checks that a log piece tiles a private copy of its wood material according to how the piece
 * sits in its parent part. The fixture serves materials and templates from memory, and
 * instantiating a template is enough to make the component choose and copy its material. Tests
 * then place the piece and call RefreshTexture, because the offset and scale are read straight
 * afterwards with no frame run in between. The angle cases reuse the fixture through a
 * parameterized subclass, and the last test covers a piece with no renderer at all.
 */
#include "course/path/TurningLogTextureTiling.h"

#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace course
{
namespace
{

using engine::Vector2;
using engine::Vector3;

// A log piece whose second material (texture scale 2 x 3) is the wood to tile.
class TurningLogTextureTilingTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, then the render assets are cleared, so materials loaded by
        // an earlier test cannot stand in for the ones installed below.
        RuntimeFixture::SetUp();
        engine::RenderAssets::Clear();
        // MainMaterialID 1 picks the second entry of the renderer's list, the wood. Bare carries
        // the tiling component without a MeshRenderer, which gives the test its case without a
        // material.
        engine::AssetSource::InstallMemory({
            {"materials/Bark.json", R"({"kind": "material", "name": "Bark"})"},
            {"materials/Wood.json", R"({"kind": "material", "name": "Wood", "textureScale": [2, 3]})"},
            {"templates/Piece.json", R"({"kind": "template", "root": {"name": "Piece", "components": [
                {"type": "engine.MeshRenderer", "fields": {"materials": ["materials/Bark", "materials/Wood"]}},
                {"type": "course.TurningLogTextureTiling", "fields": {"MainMaterialID": 1}}]}})"},
            {"templates/Bare.json", R"({"kind": "template", "root": {"name": "Bare", "components": [
                {"type": "course.TurningLogTextureTiling"}]}})"},
        });
    }
    // Undoes SetUp in reverse: the render assets and the in-memory files go before the base
    // fixture is torn down.
    void TearDown() override
    {
        engine::RenderAssets::Clear();
        engine::AssetSource::InstallMemory({});
        RuntimeFixture::TearDown();
    }

    // Instantiates under the part, so the piece's local position and rotation are relative to it.
    // EXPECT_NE is used because gtest's ASSERT macros only work in functions returning void.
    TurningLogTextureTiling& MakePiece(engine::Transform& part)
    {
        engine::GameObject* piece = engine::Templates::Instantiate("templates/Piece", &part);
        EXPECT_NE(piece, nullptr);
        return *piece->GetComponent<TurningLogTextureTiling>();
    }
};

// Loading the same path twice yields the same material object, so comparing pointers tells the
// shared wood from the piece's copy.
TEST_F(TurningLogTextureTilingTest, TilesItsOwnCopyOfTheChosenMaterial)
{
    engine::GameObject& part = engine::GameObject::Create("Part");
    TurningLogTextureTiling& tiling = MakePiece(part.GetTransform());

    const auto& materials = tiling.MR->GetSharedMaterials();
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0], engine::RenderAssets::LoadMaterial("materials/Bark")) << "other slots are kept";
    const std::shared_ptr<engine::Material> shared = engine::RenderAssets::LoadMaterial("materials/Wood");
    EXPECT_NE(materials[1], shared);
    EXPECT_EQ(materials[1], tiling.MainMaterial);
    EXPECT_EQ(tiling.InitTextureScale, Vector2(2, 3));

    // At height 5 the copy's v offset would be 3 x 5 = 15, so a write to the shared wood could not
    // go unnoticed.
    tiling.GetTransform().SetLocalPosition({0, 5, 0});
    tiling.RefreshTexture();
    EXPECT_EQ(shared->GetMainTextureOffset(), Vector2(0, 0)) << "the shared wood is untouched";
}

struct AngleCase
{
    const char* name;
    float partTilt;   // degrees about x: the part's up axis need not be the world's
    float pieceAngle; // the piece's turn about the part's up axis
    float offsetU;    // angle x scale u / 360
};

class TurningLogTextureTilingAngleTest : public TurningLogTextureTilingTest,
                                         public ::testing::WithParamInterface<AngleCase>
{
};

TEST_P(TurningLogTextureTilingAngleTest, OffsetsFollowTheAngleAndTheDistanceAlongTheLog)
{
    const AngleCase& c = GetParam();
    engine::GameObject& part = engine::GameObject::Create("Part");
    // The part stands away from the origin so that a world position used by mistake would show:
    // untilted, the piece's world height is 2 + 1.5 = 3.5, while the expected v offset uses the
    // local 1.5.
    part.GetTransform().SetPosition({1, 2, 3});
    part.GetTransform().SetRotation(engine::Quaternion::Euler(c.partTilt, 0, 0));
    TurningLogTextureTiling& tiling = MakePiece(part.GetTransform());
    engine::Transform& piece = tiling.GetTransform();
    piece.SetLocalPosition({0, 1.5f, 0});
    piece.SetLocalScale({1, 4, 1});
    piece.SetLocalRotation(engine::Quaternion::AngleAxis(c.pieceAngle, Vector3::Up()));

    // With the wood's scale of 2 x 3, a quarter turn gives u = -90 x 2 / 360 = -0.5 and the height
    // gives v = 3 x 1.5 = 4.5. The piece's y scale of 4 stretches the v tiling to 3 x 4 = 12, and
    // u stays at 2.
    tiling.RefreshTexture();
    const Vector2 offset = tiling.MainMaterial->GetMainTextureOffset();
    EXPECT_NEAR(offset.x, c.offsetU, 1e-4f);
    EXPECT_NEAR(offset.y, 3 * 1.5f, 1e-4f);
    const Vector2 scale = tiling.MainMaterial->GetMainTextureScale();
    EXPECT_NEAR(scale.x, 2, 1e-6f);
    EXPECT_NEAR(scale.y, 3 * 4.0f, 1e-5f);
}

// A piece turned +a about the up axis sees the part's right axis at -a.
INSTANTIATE_TEST_SUITE_P(Cases, TurningLogTextureTilingAngleTest,
                         ::testing::Values(AngleCase{"Aligned", 0, 0, 0},
                                           AngleCase{"QuarterTurn", 0, 90, -0.5f},
                                           AngleCase{"EighthBack", 0, -45, 0.25f},
                                           AngleCase{"TiltedPart", 90, 90, -0.5f}),
                         [](const auto& info) { return info.param.name; });

TEST_F(TurningLogTextureTilingTest, WithoutAMaterialNothingIsTiled)
{
    // Capturing has to start before the template is instantiated, since the error is logged during
    // instantiation.
    engine::LogCapture capture;
    engine::GameObject* bare = engine::Templates::Instantiate("templates/Bare");
    ASSERT_NE(bare, nullptr);
    TurningLogTextureTiling& tiling = *bare->GetComponent<TurningLogTextureTiling>();

    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "TurningLogTextureTiling"), 1);
    EXPECT_EQ(tiling.MainMaterial, nullptr);
    // Both overloads have to return quietly while MainMaterial is null; reaching the end of the
    // test is the check.
    tiling.RefreshTexture(bare->GetTransform());
    tiling.RefreshTexture();
}

} // namespace
} // namespace course
