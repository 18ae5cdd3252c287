/*
 * Renders small scenes offscreen and checks the pixels that come back. Show places a mesh with a
 * material, Frame renders and returns the image, and At reads one pixel, with row 0 at the bottom.
 * Pixel (32, 32) lies at the centre of the view, where most tests look. Objects and render
 * settings stay in force between frames of a test, so a test can change one thing, render again
 * and compare.
 */
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenRenderBackend.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "tests/engine/render/OffscreenFrameFixture.h"
#include "tests/support/TempFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine
{
namespace
{

using testing::kSize;

class GlRenderBackendTest : public testing::OffscreenFrameTest
{
};

// kBlue is the colour expected wherever no surface covers the camera's background.
const Color32 kRed(255, 0, 0, 255);
const Color32 kBlue(0, 0, 255, 255);

TEST_F(GlRenderBackendTest, ARedBoxOnBlueCoversTheExpectedPixels)
{
    Show(Primitives::Box(), Unlit(Color::Red()), {0, 0, 5});
    const Image image = Frame();
    ASSERT_EQ(image.width, kSize);
    // The front face (at distance 4.5, 1 unit wide) spans 2 * 0.5 / (4.5 * tan 30°) of the height: ~12.3 px.
    const int red = CountPixels(image, kRed);
    // A square of 12.3 px a side holds about 151 pixels. Whole-pixel coverage of 12 x 12 = 144 or
    // 13 x 13 = 169 both fit the bounds.
    EXPECT_GT(red, 130);
    EXPECT_LT(red, 175);
    EXPECT_EQ(At(image, 32, 32), kRed);
    // Half the face is about 6.15 px, so it ends near 25.85 on the left and 38.15 at the top.
    // Pixels 25 and 39 are the first ones wholly outside.
    EXPECT_EQ(At(image, 25, 32), kBlue);
    EXPECT_EQ(At(image, 32, 39), kBlue);
    EXPECT_EQ(CountPixels(image, kRed) + CountPixels(image, kBlue), kSize * kSize) << "nothing else drawn";
}

TEST_F(GlRenderBackendTest, WithoutACameraTheFrameIsBlack)
{
    Show(Primitives::Box(), Unlit(Color::Red()), {0, 0, 5});
    m_Camera->SetEnabled(false);
    const Image image = Frame();
    // The blue background belongs to the camera, so it goes away with it and leaves opaque black.
    EXPECT_EQ(CountPixels(image, Color32(0, 0, 0, 255)), kSize * kSize);
}

TEST_F(GlRenderBackendTest, ScreenUpIsWorldUpAndScreenRightIsWorldRight)
{
    // A small box up and to the right shows in the upper-right quadrant of the bottom-up image.
    Show(Primitives::Box({0.5f, 0.5f, 0.5f}), Unlit(Color::Red()), {1.5f, 1.5f, 6});
    const Image image = Frame();
    int upperRight = 0;
    for (int y = kSize / 2; y < kSize; ++y)
        for (int x = kSize / 2; x < kSize; ++x)
            upperRight += At(image, x, y) == kRed ? 1 : 0;
    EXPECT_GT(upperRight, 0);
    // Equal counts mean that no red pixel lies in another quadrant; the check above rules out an
    // empty frame passing as 0 == 0.
    EXPECT_EQ(upperRight, CountPixels(image, kRed));
}

TEST_F(GlRenderBackendTest, BackFacesAreCulled)
{
    MeshRenderer& quad = Show(Primitives::Quad(), Unlit(Color::Red()), {0, 0, 3});
    EXPECT_EQ(At(Frame(), 32, 32), kRed) << "the quad faces -z, toward the camera";
    quad.GetTransform().SetRotation(Quaternion::Euler(0, 180, 0));
    EXPECT_EQ(At(Frame(), 32, 32), kBlue) << "turned away, only its back face is toward the camera";
    quad.GetTransform().SetRotation(Quaternion::Identity());
    // A scale of -1 on one axis reverses the winding of the triangles on screen. Culling has to
    // allow for that, or the quad would vanish here.
    quad.GetTransform().SetLocalScale({-1, 1, 1});
    EXPECT_EQ(At(Frame(), 32, 32), kRed) << "a mirrored transform keeps its front face";
}

TEST_F(GlRenderBackendTest, FogReachesItsColourAtTheEndDistance)
{
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(Color(0.0f, 1.0f, 0.0f));
    RenderSettings::SetFogStartDistance(4.0f);
    RenderSettings::SetFogEndDistance(10.0f);
    MeshRenderer& quad = Show(Primitives::Quad(), Unlit(Color::White()), {0, 0, 10});
    quad.GetTransform().SetLocalScale({8, 8, 1});
    ExpectColor(At(Frame(), 32, 32), {0, 255, 0, 255});
    quad.GetTransform().SetPosition({0, 0, 7});
    // Fog is linear between start and end: at 7 the surface keeps (10 - 7) / (10 - 4) = 0.5 of its
    // white, and the other half is green, giving (128, 255, 128). At 3 it lies before the start
    // and stays white.
    ExpectColor(At(Frame(), 32, 32), {128, 255, 128, 255}, 4);
    quad.GetTransform().SetPosition({0, 0, 3});
    ExpectColor(At(Frame(), 32, 32), {255, 255, 255, 255});
    RenderSettings::SetFog(false);
    quad.GetTransform().SetPosition({0, 0, 10});
    ExpectColor(At(Frame(), 32, 32), {255, 255, 255, 255});
}

TEST_F(GlRenderBackendTest, LightsAddToAmbientAndCanBeSwitchedOff)
{
    RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
    auto grey = Material::Create("Lit");
    grey->SetColor(Color(0.5f, 0.5f, 0.5f));
    MeshRenderer& quad = Show(Primitives::Quad(), grey, {0, 0, 3});
    quad.GetTransform().SetLocalScale({4, 4, 1});
    // Ambient alone: 0.2 * 0.5 * 255 = 25.5, rounded to 26.
    ExpectColor(At(Frame(), 32, 32), {26, 26, 26, 255}, 2);

    Light& sun = *GameObject::Create("Sun").AddComponent<Light>();
    sun.SetIntensity(0.8f);
    // Shining along +z onto a face that looks at -z: fully lit.
    ExpectColor(At(Frame(), 32, 32), {128, 128, 128, 255}, 2);
    sun.SetEnabled(false);
    ExpectColor(At(Frame(), 32, 32), {26, 26, 26, 255}, 2);

    Light& lamp = *GameObject::Create("Lamp").AddComponent<Light>();
    lamp.SetLightType(LightType::Point);
    lamp.SetRange(100.0f);
    lamp.GetTransform().SetPosition({0, 0, 1});
    // The lamp is 2 units in front of the quad and far within its range. Only a lower bound is
    // checked, well above the 26 that ambient gives alone, so the exact falloff is left open.
    EXPECT_GT(At(Frame(), 32, 32).r, 100);
}

TEST_F(GlRenderBackendTest, TextureScaleAndOffsetMoveTheTexture)
{
    auto texture = std::make_shared<Texture>(2, 1, std::vector<Color32>{kRed, {0, 255, 0, 255}});
    auto material = Unlit(Color::White());
    material->SetMainTexture(texture);
    MeshRenderer& quad = Show(Primitives::Quad(), material, {0, 0, 1});
    // 2 tan 30° wide at distance 1, the quad just fills the frame: x = 16 is u = 0.25 (texel 0's centre),
    // x = 48 is u = 0.75 (texel 1's).
    const float fill = 2.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    quad.GetTransform().SetLocalScale({fill, fill, 1});
    Image image = Frame();
    // Pixel centres lie half a pixel off the texel centres, so the wide tolerance leaves room for
    // a little of the neighbouring texel.
    ExpectColor(At(image, 16, 32), kRed, 40);
    ExpectColor(At(image, 48, 32), {0, 255, 0, 255}, 40);
    material->SetMainTextureOffset({0.5f, 0.0f});
    image = Frame();
    // The offset is added to u: x = 16 reads 0.25 + 0.5 = 0.75, the green texel, and x = 48 reads
    // 1.25, which wraps round to 0.25, the red one.
    ExpectColor(At(image, 16, 32), {0, 255, 0, 255}, 40);
    ExpectColor(At(image, 48, 32), kRed, 40);
    material->SetMainTextureOffset({0.0f, 0.0f});
    material->SetMainTextureScale({2.0f, 1.0f});
    image = Frame();
    // Twice over: x = 12 and x = 44 both fall near texel 0's centre of their repeat.
    EXPECT_GT(At(image, 12, 32).r, 150);
    EXPECT_GT(At(image, 44, 32).r, 150);
}

TEST_F(GlRenderBackendTest, VertexColoursTintTheMaterial)
{
    auto quad = Primitives::Quad();
    quad->SetColors(std::vector<Color>(4, Color(0.0f, 1.0f, 1.0f)));
    MeshRenderer& renderer = Show(quad, Unlit(Color(1.0f, 1.0f, 0.0f)), {0, 0, 1});
    renderer.GetTransform().SetLocalScale({4, 4, 1});
    // The colours multiply channel by channel: (0, 1, 1) * (1, 1, 0) leaves only green.
    ExpectColor(At(Frame(), 32, 32), {0, 255, 0, 255});
}

TEST_F(GlRenderBackendTest, TransparentSurfacesBlendOverOpaqueOnesWhateverTheOrderAdded)
{
    auto glass = Unlit(Color(1.0f, 0.0f, 0.0f, 0.5f));
    glass->SetBlendMode(BlendMode::Transparent);
    // The glass is added first although it is nearer. If it were blended before the green quad was
    // drawn, it would mix with the blue background and the green would be missing from the result.
    Show(Primitives::Quad(), glass, {0, 0, 2}).GetTransform().SetLocalScale({4, 4, 1});
    Show(Primitives::Quad(), Unlit(Color::Green()), {0, 0, 4}).GetTransform().SetLocalScale({8, 8, 1});
    ExpectColor(At(Frame(), 32, 32), {128, 128, 0, 255}, 2);
}

TEST_F(GlRenderBackendTest, PerRendererColourChangesOnlyThatRenderer)
{
    auto shared = Unlit(Color::Red());
    MeshRenderer& left = Show(Primitives::Box(), shared, {-1.5f, 0, 6});
    Show(Primitives::Box(), shared, {1.5f, 0, 6});
    // GetMaterial gives this renderer a material of its own, so the change does not reach the one
    // both boxes were shown with.
    left.GetMaterial()->SetColor(Color::Green());
    const Image image = Frame();
    EXPECT_EQ(At(image, 16, 32), Color32(0, 255, 0, 255));
    EXPECT_EQ(At(image, 48, 32), kRed);
}

TEST_F(GlRenderBackendTest, MeshesUploadOnceAndAgainOnlyWhenChanged)
{
    auto mesh = Primitives::Box();
    mesh->MarkDynamic();
    Show(mesh, Unlit(Color::Red()), {0, 0, 5});
    Frame();
    EXPECT_EQ(m_Backend->Gl().LastFrameUploads(), 1u);
    Frame();
    // Nothing changed since the last frame, so the mesh already uploaded is used again, even
    // though it is marked dynamic.
    EXPECT_EQ(m_Backend->Gl().LastFrameUploads(), 0u);
    std::vector<Vector3> vertices = mesh->Vertices();
    for (Vector3& v : vertices)
        v = v * 3.0f;
    mesh->SetVertices(vertices);
    const Image image = Frame();
    EXPECT_EQ(m_Backend->Gl().LastFrameUploads(), 1u);
    // The tripled box has its front face at 3.5 and reaches from about x = 8; the original one
    // began near x = 26, so red at 10 proves that the new vertices were drawn.
    EXPECT_EQ(At(image, 10, 32), kRed) << "the grown box shows at once";
}

TEST_F(GlRenderBackendTest, FramesWriteToPngFiles)
{
    Show(Primitives::Box(), Unlit(Color::Red()), {0, 0, 5});
    Frame();
    const std::filesystem::path path = testing::UniqueTempPath("frame.png");
    // WriteFrame takes only a path and saves the frame the backend rendered last, so Frame has to
    // run first.
    ASSERT_TRUE(m_Backend->WriteFrame(path.string()));
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    std::optional<Image> decoded = DecodeImage(bytes.str());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, kSize);
    EXPECT_EQ(At(*decoded, 32, 32), kRed);
    EXPECT_EQ(At(*decoded, 2, 2), kBlue);
    std::filesystem::remove(path);
}

} // namespace
} // namespace engine
