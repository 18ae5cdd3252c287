/*
 * Checks the mesh that world-space text builds: its quads, facing, colours, anchor and draw items.
 * Each test changes the component through setters and then asks for the mesh again, which must
 * reflect the changes made since the last request. The glyphs come from the system font, so the
 * tests are skipped where it is not installed.
 */
#include "engine/ui/TextMesh.h"

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{

class TextMeshTest : public testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        // The skip returns before the component is made, and the test body does not run, so no
        // test sees a null m_Text.
        if (!Font::Default()->IsValid())
            GTEST_SKIP() << "the system font is not installed: " << Font::DefaultPath();
        m_Text = GameObject::Create("Hint").AddComponent<TextMesh>();
    }

    TextMesh* m_Text = nullptr;
};

TEST_F(TextMeshTest, GlyphsBecomeQuadsInWorldUnitsCentredOnTheOrigin)
{
    m_Text->SetText("HOLD");
    m_Text->SetCharacterSize(0.025f);
    const Mesh& mesh = m_Text->GetMesh();
    // Four letters give 4 x 4 = 16 vertices and 4 x 6 = 24 indices, all in one submesh because
    // they share the atlas.
    EXPECT_EQ(mesh.VertexCount(), 16);
    ASSERT_EQ(mesh.SubMeshCount(), 1);
    EXPECT_EQ(mesh.Triangles(0).size(), 24u);
    const Bounds bounds = mesh.GetBounds();
    EXPECT_NEAR(bounds.center.x, 0.0f, 0.05f);
    EXPECT_NEAR(bounds.center.z, 0.0f, 1e-6f);
    EXPECT_LT(bounds.Size().y, 1.0f); // capitals are lower than the 40-pixel size of one unit
    EXPECT_GT(bounds.Size().y, 0.5f);

    // Front faces look toward -z, at a camera on the -z side.
    const auto& v = mesh.Vertices();
    const auto& t = mesh.Triangles(0);
    const Vector3 normal = Vector3::Cross(v[t[1]] - v[t[0]], v[t[2]] - v[t[0]]);
    EXPECT_LT(normal.z, 0.0f);

    DrawList list;
    m_Text->CollectDraws(list);
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(list.Items()[0].material->GetMainTexture(), Font::Default()->Atlas());
}

TEST_F(TextMeshTest, AChangeRebuildsTheMeshWithOneSubMeshPerTexture)
{
    auto coin = Texture::Solid(Color32(255, 200, 0, 255));
    // The sprite has its own texture, which keeps its quad out of the atlas submesh.
    m_Text->SetSprites({{.texture = coin}});
    m_Text->SetText("<sprite=0>3 <s>9</s>");
    m_Text->SetColor(Color(1, 0, 0, 1));
    const Mesh& mesh = m_Text->GetMesh();
    EXPECT_EQ(mesh.SubMeshCount(), 3); // sprite, atlas, strike
    EXPECT_EQ(mesh.Colors().at(0), Color(1, 0, 0, 1));
    DrawList list;
    m_Text->CollectDraws(list);
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(list.Items()[0].material->GetMainTexture(), coin);

    // Empty text must leave no draw item behind, not one with an empty mesh.
    m_Text->SetText("");
    EXPECT_EQ(m_Text->GetMesh().VertexCount(), 0);
    list.Clear();
    m_Text->CollectDraws(list);
    EXPECT_EQ(list.Size(), 0u);
}

TEST_F(TextMeshTest, TheAnchorPlacesTheOrigin)
{
    m_Text->SetText("AB");
    m_Text->SetAnchor(TextAnchor::UpperLeft);
    const Bounds upperLeft = m_Text->GetMesh().GetBounds();
    // Upper left at the origin means the text extends to the right and down, so x starts near 0
    // and y ends there. Lower right is the mirror case.
    EXPECT_GE(upperLeft.Min().x, -0.05f);
    EXPECT_LE(upperLeft.Max().y, 0.0f + 1e-4f);
    m_Text->SetAnchor(TextAnchor::LowerRight);
    const Bounds lowerRight = m_Text->GetMesh().GetBounds();
    EXPECT_LE(lowerRight.Max().x, 0.05f);
    EXPECT_GE(lowerRight.Min().y, -1e-4f);
}

} // namespace
} // namespace engine
