/*
 * Tests sprites from their data to the finished picture. WorldSprite turns a rect and pixels per
 * unit into a world size and texture coordinates; SpriteRenderer builds a quad from that with
 * pivot, flips and colour, and hands it to a DrawList with a suitable material. Further tests read
 * the same settings from JSON, including data that must be refused. The last one stands apart from
 * the fixture: it sets up the runtime and an offscreen backend itself and reads back a pixel to
 * check the sorting order.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/AssetSource.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/OffscreenRenderBackend.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "tests/support/PngBytes.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine
{
namespace
{

class SpriteRendererTest : public testing::RuntimeFixture
{
protected:
    void TearDown() override
    {
        // Drops loaded assets and the in-memory files, so that a sprite path used again by another
        // test is read afresh.
        RenderAssets::Clear();
        AssetSource::InstallMemory({});
        RuntimeFixture::TearDown();
    }

    // A 200 x 100 texture.
    static std::shared_ptr<Texture> WideTexture()
    {
        // Twice as wide as high, so a mix-up of width and height shows in the sizes and
        // coordinates. The pixel list holds one entry per pixel, 200 × 100.
        return std::make_shared<Texture>(
            200, 100, std::vector<Color32>(200 * 100, Color32(255, 255, 255, 255)), "Wide");
    }

    // The component belongs to the new object in the scene, so the reference is good for as long
    // as that object lives. A null sprite is allowed and leaves the renderer empty.
    static SpriteRenderer& MakeRenderer(std::shared_ptr<WorldSprite> sprite)
    {
        SpriteRenderer& renderer = *GameObject::Create("Hand").AddComponent<SpriteRenderer>();
        renderer.SetSprite(std::move(sprite));
        return renderer;
    }

    static Vector3 FaceNormal(const Mesh& mesh, size_t triangle)
    {
        // Crosses two edges in winding order, so the result shows which way the front face looks,
        // whatever normals the mesh stores. Normalising lets it be compared with a unit vector.
        const auto& v = mesh.Vertices();
        const auto& t = mesh.Triangles();
        return Vector3::Cross(v[t[triangle * 3 + 1]] - v[t[triangle * 3]],
                              v[t[triangle * 3 + 2]] - v[t[triangle * 3]])
            .Normalized();
    }
};

TEST_F(SpriteRendererTest, SpriteSizeComesFromItsRectAndPixelsPerUnit)
{
    // Neither rect nor scale is given: the default of 100 pixels per unit makes 200 × 100 pixels 2
    // × 1 units.
    auto whole = WorldSprite::Create({.texture = WideTexture()});
    EXPECT_EQ(whole->GetRect(), (SpriteRect{0, 0, 200, 100})) << "an empty rect takes the whole texture";
    EXPECT_EQ(whole->WorldSize(), Vector2(2.0f, 1.0f));

    // 100 × 50 pixels at 50 per unit are again 2 × 1 units. The coordinates are shares of the
    // texture: 50 / 200 and 25 / 100 give 0.25, 150 / 200 and 75 / 100 give 0.75.
    auto part =
        WorldSprite::Create({.texture = WideTexture(), .rect = {50, 25, 100, 50}, .pixelsPerUnit = 50});
    EXPECT_EQ(part->WorldSize(), Vector2(2.0f, 1.0f));
    EXPECT_EQ(part->UVMin(), Vector2(0.25f, 0.25f));
    EXPECT_EQ(part->UVMax(), Vector2(0.75f, 0.75f));

    LogCapture capture;
    // A scale of 0 would mean dividing by zero. The sprite is still created, with the default of
    // 100 and one error that names it.
    auto bad = WorldSprite::Create({.name = "Broken", .texture = WideTexture(), .pixelsPerUnit = 0});
    EXPECT_EQ(capture.Count(LogLevel::Error, "Broken"), 1);
    EXPECT_FLOAT_EQ(bad->GetPixelsPerUnit(), 100.0f);
}

struct BoundsCase
{
    const char* name;
    Vector2 pivot;
    bool flipX;
    bool flipY;
    // World-space corners, after the object's scale and position have been applied.
    Vector3 min;
    Vector3 max;
};

// Takes its parameters through WithParamInterface because the fixture already derives from the
// test base class; TestWithParam would bring in a second one.
class SpriteBoundsTable : public SpriteRendererTest, public ::testing::WithParamInterface<BoundsCase>
{
};

// A 2 x 1 sprite on an object at (10, 0, 5) scaled 2 on x: the pivot sits at the object's origin and a flip
// mirrors the quad about it.
TEST_P(SpriteBoundsTable, BoundsFollowThePivotTheFlipsAndTheTransform)
{
    const BoundsCase& c = GetParam();
    SpriteRenderer& renderer =
        MakeRenderer(WorldSprite::Create({.texture = WideTexture(), .pivot = c.pivot}));
    renderer.SetFlipX(c.flipX);
    renderer.SetFlipY(c.flipY);
    renderer.GetTransform().SetPosition(Vector3(10.0f, 0.0f, 5.0f));
    renderer.GetTransform().SetLocalScale(Vector3(2.0f, 1.0f, 1.0f));
    // Flips come before the transform. For BottomLeftFlipX the quad from 0 to 2 becomes -2 to 0,
    // the scale of 2 makes it -4 to 0, and the position of 10 moves it to 6 to 10.
    const Bounds bounds = renderer.GetBounds();
    EXPECT_EQ(bounds.Min(), c.min);
    EXPECT_EQ(bounds.Max(), c.max);

    // Mirroring on one axis reverses the winding, so the flipped cases would show their back here
    // unless the mesh makes up for it.
    const Mesh& mesh = *renderer.BuiltMesh();
    for (size_t triangle = 0; triangle < 2; ++triangle)
        EXPECT_EQ(FaceNormal(mesh, triangle), Vector3::Back()) << "the front face looks along -z";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteBoundsTable,
    ::testing::Values(BoundsCase{"Centre", {0.5f, 0.5f}, false, false, {8, -0.5f, 5}, {12, 0.5f, 5}},
                      BoundsCase{"BottomLeft", {0.0f, 0.0f}, false, false, {10, 0, 5}, {14, 1, 5}},
                      BoundsCase{"BottomLeftFlipX", {0.0f, 0.0f}, true, false, {6, 0, 5}, {10, 1, 5}},
                      BoundsCase{"BottomLeftFlipY", {0.0f, 0.0f}, false, true, {10, -1, 5}, {14, 0, 5}},
                      BoundsCase{"BottomCentreFlipBoth", {0.5f, 0.0f}, true, true, {8, -1, 5}, {12, 0, 5}}),
    [](const ::testing::TestParamInfo<BoundsCase>& info) { return std::string(info.param.name); });

TEST_F(SpriteRendererTest, FlipXSwapsTheTextureCoordinatesAcrossTheQuad)
{
    // The rect covers the left half of the texture, so u runs from 0 to 0.5 across the quad.
    SpriteRenderer& renderer = MakeRenderer(
        WorldSprite::Create({.texture = WideTexture(), .rect = {0, 0, 100, 100}, .pivot = {0, 0}}));
    auto uvAtLeftmostCorner = [&]
    {
        // Asks for the mesh on each call, so that the second call sees the quad rebuilt after the
        // flip. The two left corners share one u, so it does not matter which of them is found.
        const Mesh& mesh = *renderer.BuiltMesh();
        size_t leftmost = 0;
        for (size_t i = 1; i < mesh.Vertices().size(); ++i)
            if (mesh.Vertices()[i].x < mesh.Vertices()[leftmost].x)
                leftmost = i;
        return mesh.UV()[leftmost].x;
    };
    EXPECT_FLOAT_EQ(uvAtLeftmostCorner(), 0.0f);
    renderer.SetFlipX(true);
    EXPECT_FLOAT_EQ(uvAtLeftmostCorner(), 0.5f) << "the mirrored picture shows its right edge on the left";
}

TEST_F(SpriteRendererTest, TheColourTintsTheVerticesAndLeavesTheMaterialAlone)
{
    SpriteRenderer& renderer = MakeRenderer(WorldSprite::Create({.texture = WideTexture()}));
    EXPECT_EQ(renderer.GetColor(), Color::White());
    renderer.SetColor(Color(1.0f, 0.0f, 0.0f, 0.5f));
    // The tint is stored on the quad's four corners, which lets differently coloured sprites share
    // one material.
    const Mesh* mesh = renderer.BuiltMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->Colors().size(), 4u);
    for (const Color& color : mesh->Colors())
        EXPECT_EQ(color, Color(1.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(renderer.GetSharedMaterial()->GetColor(), Color::White());

    // The version tells whether the mesh was rebuilt: it stays the same when nothing has changed
    // since the last call.
    const uint64_t version = mesh->Version();
    renderer.BuiltMesh();
    EXPECT_EQ(mesh->Version(), version) << "no rebuild without a change";
    renderer.SetColor(Color::Blue());
    EXPECT_EQ(renderer.BuiltMesh()->Colors().front(), Color::Blue());
}

TEST_F(SpriteRendererTest, DrawsWithTheSpritesTextureOnACopyOfTheSharedMaterial)
{
    SpriteRenderer& renderer = MakeRenderer(WorldSprite::Create({.texture = WideTexture()}));
    EXPECT_EQ(renderer.GetSharedMaterial(), SpriteRenderer::DefaultMaterial())
        << "an empty slot gets the default";
    EXPECT_EQ(renderer.GetSharedMaterial()->GetShader().name, "Sprite");

    // This material has no texture of its own, so the sprite's texture has to go on a copy.
    // Setting it on the shared one would change whatever else uses that material.
    auto shared = Material::Create("Sprite", "Glow");
    renderer.SetSharedMaterial(shared);
    renderer.GetTransform().SetPosition(Vector3(1.0f, 2.0f, 3.0f));
    DrawList list;
    renderer.CollectDraws(list);
    ASSERT_EQ(list.Size(), 1u);
    const DrawItem& item = list.Items()[0];
    EXPECT_EQ(item.mesh, renderer.BuiltMesh());
    EXPECT_EQ(item.localToWorld.MultiplyPoint(Vector3::Zero()), Vector3(1.0f, 2.0f, 3.0f));
    ASSERT_NE(item.material, nullptr);
    EXPECT_NE(item.material, shared.get());
    EXPECT_EQ(item.material->GetMainTexture(), renderer.GetSprite()->GetTexture());
    EXPECT_EQ(shared->GetMainTexture(), nullptr) << "the shared material keeps its own texture";

    shared->SetColor(Color::Green());
    // Cleared before collecting again, so that item 0 is the new draw and not the earlier one.
    list.Clear();
    renderer.CollectDraws(list);
    EXPECT_EQ(list.Items()[0].material->GetColor(), Color::Green()) << "shared changes still show";

    shared->SetMainTexture(renderer.GetSprite()->GetTexture());
    list.Clear();
    renderer.CollectDraws(list);
    EXPECT_EQ(list.Items()[0].material, shared.get())
        << "a material that already has the texture is drawn as is";
}

TEST_F(SpriteRendererTest, WithoutASpriteNothingIsDrawn)
{
    SpriteRenderer& renderer = MakeRenderer(nullptr);
    renderer.GetTransform().SetPosition(Vector3(4.0f, 0.0f, 0.0f));
    DrawList list;
    renderer.CollectDraws(list);
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_EQ(renderer.BuiltMesh(), nullptr);
    // Without a sprite the bounds shrink to a point at the object's position.
    EXPECT_EQ(renderer.GetBounds(), (Bounds{Vector3(4.0f, 0.0f, 0.0f), Vector3::Zero()}));
}

TEST_F(SpriteRendererTest, ASpriteWithoutATextureTakesItsSizeFromTheRect)
{
    SpriteRenderer& renderer = MakeRenderer(WorldSprite::Create({.rect = {0, 0, 50, 100}}));
    EXPECT_EQ(renderer.GetBounds().Size(), Vector3(0.5f, 1.0f, 0.0f));
    // With no texture to measure the rect against, the coordinates span the full 0 to 1.
    EXPECT_EQ(renderer.BuiltMesh()->UV()[2], Vector2(1.0f, 1.0f));
    DrawList list;
    renderer.CollectDraws(list);
    ASSERT_EQ(list.Size(), 1u);
    // There is no texture to put on a copy, so the default material itself is drawn.
    EXPECT_EQ(list.Items()[0].material, SpriteRenderer::DefaultMaterial().get());
}

TEST_F(SpriteRendererTest, FieldsReadFromData)
{
    AssetSource::InstallMemory({{"sprites/Hand.png", testing::PngBytes(64, 32)}});
    GameObject& object = GameObject::Create("Finger");
    object.SetActive(false);
    SpriteRenderer& renderer = *object.AddComponent<SpriteRenderer>();
    FieldReadContext ctx;
    // The 32 × 32 rect at 32 pixels per unit gives 1 × 1 units, although the image is 64 × 32. The
    // last two hex digits of the colour are alpha: 0x80 is 128, or about 0.5.
    ASSERT_TRUE(fields::ReadFields(SpriteRenderer::StaticType(), &renderer, nlohmann::json::parse(R"({
        "sprite": {"texture": "sprites/Hand.png", "rect": [0, 0, 32, 32], "pivot": [0.5, 0], "pixelsPerUnit": 32},
        "color": "#FF000080", "flipX": true, "flipY": false, "sortingOrder": 3})"),
                                   ctx))
        << ctx.error;
    ASSERT_NE(renderer.GetSprite(), nullptr);
    EXPECT_EQ(renderer.GetSprite()->GetTexture()->Width(), 64);
    EXPECT_EQ(renderer.GetSprite()->WorldSize(), Vector2(1.0f, 1.0f));
    EXPECT_EQ(renderer.GetSprite()->GetPivot(), Vector2(0.5f, 0.0f));
    EXPECT_TRUE(renderer.GetFlipX());
    EXPECT_EQ(renderer.GetSortingOrder(), 3);
    EXPECT_NEAR(renderer.GetColor().a, 128.0f / 255.0f, 1e-3f);

    // This read names only the sprite. It replaces the sprite as a whole, so the scale is back at
    // 100 and 64 × 32 pixels become 0.64 × 0.32, while flipX keeps its earlier value, as the clone
    // shows below.
    ASSERT_TRUE(fields::ReadFields(SpriteRenderer::StaticType(), &renderer,
                                   nlohmann::json::parse(R"({"sprite": "sprites/Hand.png"})"), ctx))
        << ctx.error;
    EXPECT_EQ(renderer.GetSprite()->WorldSize(), Vector2(0.64f, 0.32f)) << "a path takes the whole texture";

    SpriteRenderer& copy = Runtime::Instantiate(renderer);
    EXPECT_EQ(copy.GetSprite(), renderer.GetSprite()) << "clones share the sprite";
    EXPECT_TRUE(copy.GetFlipX());
}

TEST_F(SpriteRendererTest, BadSpriteDataIsRefusedWithThePlace)
{
    AssetSource::InstallMemory({{"sprites/Hand.png", testing::PngBytes(4, 4)}});
    // Starts without a sprite, so that a refused read can be seen to leave the slot empty.
    SpriteRenderer& renderer = MakeRenderer(nullptr);
    struct Bad
    {
        const char* json;
        // Text the error has to contain, so that whoever wrote the data can find the faulty entry.
        const char* fragment;
    };
    // In turn: a file that does not exist, a missing texture, an unknown key, a negative scale and
    // a value of the wrong type. Unlike WorldSprite::Create, which falls back to 100 for a bad
    // scale, reading from data fails.
    for (const Bad& bad :
         {Bad{R"({"sprite": "sprites/Missing.png"})", "sprites/Missing.png"},
          Bad{R"({"sprite": {"rect": [0, 0, 1, 1]}})", "texture"},
          Bad{R"({"sprite": {"texture": "sprites/Hand.png", "size": 3}})", "size"},
          Bad{R"({"sprite": {"texture": "sprites/Hand.png", "pixelsPerUnit": -1}})", "pixelsPerUnit"},
          Bad{R"({"sprite": 7})", "sprite object"}})
    {
        LogCapture capture;
        FieldReadContext ctx;
        EXPECT_FALSE(
            fields::ReadFields(SpriteRenderer::StaticType(), &renderer, nlohmann::json::parse(bad.json), ctx))
            << bad.json;
        EXPECT_NE(ctx.error.find(bad.fragment), std::string::npos) << ctx.error;
        EXPECT_EQ(renderer.GetSprite(), nullptr);
    }
}

} // namespace
} // namespace engine

namespace engine
{
namespace
{

// Two overlapping sprites drawn offscreen: the higher sorting order is on top even when it is the farther
// one.
TEST(SpriteSortingTest, HigherSortingOrderDrawsOnTopWhateverTheDistance)
{
    // No fixture is used here, so the test resets the runtime itself, before and after.
    Runtime::ResetForTests();
    std::shared_ptr<OffscreenRenderBackend> backend = OffscreenRenderBackend::Create({32, 32});
    if (!backend)
        GTEST_SKIP() << "no offscreen GL context (EGL with Mesa) on this machine";
    Renderer::Install(backend);
    GameObject& cameraObject = GameObject::Create("Camera");
    cameraObject.GetTransform().SetPosition({0, 0, -5});
    Camera* camera = cameraObject.AddComponent<Camera>();
    // Matches the square 32 × 32 target, so the picture is not stretched.
    camera->SetAspect(1.0f);
    camera->SetBackgroundColor(Color::Black());
    // 400 pixels at the default 100 per unit make a 4-unit square. Both sprites therefore cover
    // the middle of the view, where the pixel is read.
    auto square = WorldSprite::Create({.rect = {0, 0, 400, 400}});
    auto makeSprite = [&](const char* name, float z, const Color& color, int order)
    {
        GameObject& object = GameObject::Create(name);
        object.GetTransform().SetPosition({0, 0, z});
        SpriteRenderer* sprite = object.AddComponent<SpriteRenderer>();
        sprite->SetSprite(square);
        sprite->SetColor(color);
        sprite->SetSortingOrder(order);
    };
    // The camera is at z = -5, so red is 7 units away and blue 5. Drawn by distance alone, blue
    // would end up on top.
    makeSprite("Far", 2.0f, Color::Red(), 1);
    makeSprite("Near", 0.0f, Color::Blue(), 0);
    Runtime::Tick(0.02);
    // The pixels can be read only after the tick has drawn a frame.
    std::optional<Image> frame = backend->ReadPixels();
    ASSERT_TRUE(frame.has_value());
    // Row 16, column 16 of a 32-pixel-wide image: 16 × 32 + 16 = 528.
    const Color32 centre = frame->pixels[static_cast<size_t>(16 * frame->width + 16)];
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.b, 50);
    Renderer::Uninstall();
    Runtime::ResetForTests();
}

} // namespace
} // namespace engine
