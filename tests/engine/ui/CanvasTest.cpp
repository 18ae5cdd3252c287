/*
 * Checks canvas layout and mesh building without a renderer. The tests set up a small tree of
 * rectangles and graphics, call BuildMesh and compare positions, texture coordinates, colours and
 * batches with values worked out by hand. Most positions follow from a 1080 x 1920 screen at scale
 * 1, where a centred box lies around (540, 960). Since a mesh reflects the tree at the time it is
 * built, the tests build again after changing a graphic.
 */
#include "engine/ui/Canvas.h"

#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine
{
namespace
{

class CanvasTest : public testing::UiFixture
{
protected:
    // The bounding box of a canvas mesh's vertices, in pixels.
    static Rect Bounds(const CanvasMesh& mesh)
    {
        // The seeds lie far outside the screen, so the first vertex replaces all four. An empty
        // mesh keeps them and gives a width of about -2e9, so check for vertices before relying on
        // the result.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const CanvasVertex& v : mesh.Vertices())
        {
            minX = std::min(minX, v.position.x);
            minY = std::min(minY, v.position.y);
            maxX = std::max(maxX, v.position.x);
            maxY = std::max(maxY, v.position.y);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }
    // The area the mesh's triangles cover, in square pixels (triangles do not overlap in one graphic).
    static float Area(const CanvasMesh& mesh)
    {
        float area = 0;
        const auto& v = mesh.Vertices();
        const auto& i = mesh.Indices();
        // Writing t + 2 < size rather than t < size - 2 avoids unsigned wrap-around when there are
        // no indices.
        for (size_t t = 0; t + 2 < i.size(); t += 3)
        {
            const Vector2 a = v[i[t]].position, b = v[i[t + 1]].position, c = v[i[t + 2]].position;
            // Half the cross product of two edges is the triangle's area; abs makes the winding
            // irrelevant. A 200 x 100 quad gives 10000 + 10000 = 20000.
            area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        return area;
    }
};

TEST_F(CanvasTest, TheScalerMatchesHeightByDefault)
{
    CanvasScaler scaler;
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor(1080, 1920), 1.0f);
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor(1440, 1920), 1.0f);
    // Only the height counts: 1280 / 1920 = 0.6667. The 1440-wide screen above keeps a scale of 1
    // for the same reason.
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor(720, 1280), 0.6666667f);
    scaler.SetMatchWidthOrHeight(0);
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor(1440, 1920), 1440.0f / 1080.0f);
    scaler.SetMatchWidthOrHeight(0.5f);
    // The two ratios are 2160 / 1080 = 2 and 1920 / 1920 = 1. Halfway between them is the
    // geometric mean, sqrt(2 * 1) = 1.414, not the average of 1.5.
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor(2160, 1920), std::sqrt(2.0f));
    // A screen without width falls back to a scale of 1, so that dividing by the scale stays
    // possible.
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor(0, 1920), 1.0f);

    Canvas& canvas = MakeCanvas();
    Input::SetScreenSize(1440, 1920);
    EXPECT_EQ(canvas.GetSize(), Vector2(1440, 1920));
    Input::SetScreenSize(540, 960);
    EXPECT_FLOAT_EQ(canvas.GetScaleFactor(), 0.5f);
    // Canvas size is screen size over scale: 540 / 0.5 = 1080 and 960 / 0.5 = 1920. At scale 1,
    // the wider screen above made the canvas wider instead.
    EXPECT_EQ(canvas.GetSize(), Vector2(1080, 1920));
}

TEST_F(CanvasTest, AnImageIsAQuadOverItsRectangleWithItsColour)
{
    Canvas& canvas = MakeCanvas();
    UiImage& image = MakeImage("Box", canvas.GetRectTransform(), {.size = {200, 100}});
    image.SetColor(Color(1, 0, 0, 0.5f));
    auto texture = Texture::Solid(Color32(255, 255, 255, 255));
    image.SetSprite({.texture = texture});

    const CanvasMesh& mesh = canvas.BuildMesh();
    ASSERT_EQ(mesh.Vertices().size(), 4u);
    EXPECT_EQ(mesh.TriangleCount(), 2u);
    // The centre (540, 960) less half the size, (100, 50), gives the corner (440, 910).
    EXPECT_EQ(Bounds(mesh), (Rect{440, 910, 200, 100}));
    EXPECT_EQ(mesh.Vertices()[0].uv, Vector2(0, 0));
    // Vertex 0 is the lower-left corner and vertex 2 the one diagonally opposite; the other quad
    // tests rely on this order too.
    EXPECT_EQ(mesh.Vertices()[2].uv, Vector2(1, 1));
    EXPECT_EQ(mesh.Vertices()[0].color, Color(1, 0, 0, 0.5f));
    ASSERT_EQ(mesh.Batches().size(), 1u);
    EXPECT_EQ(mesh.Batches()[0].texture, texture.get());

    auto other = Texture::Solid(Color32(0, 0, 0, 255));
    image.SetOverrideSprite(Sprite{.texture = other});
    // The override wins although the image's own sprite is still set.
    EXPECT_EQ(canvas.BuildMesh().Batches()[0].texture, other.get());
}

TEST_F(CanvasTest, SiblingOrderIsDrawingOrderAndTextureChangesSplitBatches)
{
    Canvas& canvas = MakeCanvas();
    auto a = Texture::Solid(Color32(255, 0, 0, 255));
    auto b = Texture::Solid(Color32(0, 255, 0, 255));
    UiImage& back = MakeImage("Back", canvas.GetRectTransform());
    UiImage& front = MakeImage("Front", canvas.GetRectTransform());
    UiImage& inside = MakeImage("Inside", back.GetTransform());
    back.SetSprite({.texture = a});
    inside.SetSprite({.texture = a});
    front.SetSprite({.texture = b});

    std::vector<Graphic*> order = canvas.GraphicsInDrawOrder();
    // The order is depth first: a parent, then its children, then its next sibling. "Inside"
    // therefore comes before "Front", although it was created after it.
    EXPECT_EQ(order, (std::vector<Graphic*>{&back, &inside, &front}));
    EXPECT_EQ(canvas.BuildMesh().Batches().size(), 2u); // back and inside share a batch

    back.GetTransform().SetAsLastSibling();
    order = canvas.GraphicsInDrawOrder();
    EXPECT_EQ(order, (std::vector<Graphic*>{&front, &back, &inside}));

    // An inactive object and a disabled component both drop out of the order.
    inside.GetGameObject().SetActive(false);
    front.SetEnabled(false);
    EXPECT_EQ(canvas.GraphicsInDrawOrder(), (std::vector<Graphic*>{&back}));
}

TEST_F(CanvasTest, RootCanvasesDrawInSortingOrder)
{
    Canvas& top = MakeCanvas(10, "Top");
    Canvas& bottom = MakeCanvas(-1, "Bottom");
    Canvas& middle = MakeCanvas(0, "Middle");
    Canvas& nested = *MakeRect("Nested", middle.GetRectTransform()).GetGameObject().AddComponent<Canvas>();
    // A canvas below another one is no root: it is missing from the list, and the overlay holds
    // three meshes for four canvases.
    EXPECT_FALSE(nested.IsRootCanvas());
    EXPECT_EQ(Canvas::RootCanvasesInDrawOrder(), (std::vector<Canvas*>{&bottom, &middle, &top}));
    EXPECT_EQ(Canvas::BuildOverlay().size(), 3u);
    top.SetEnabled(false);
    EXPECT_EQ(Canvas::RootCanvasesInDrawOrder(), (std::vector<Canvas*>{&bottom, &middle}));
}

TEST_F(CanvasTest, CanvasGroupsMultiplyAlphaDownTheTreeUntilOneIgnoresItsParents)
{
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = MakeRect("Panel", canvas.GetRectTransform());
    CanvasGroup& outer = *panel.GetGameObject().AddComponent<CanvasGroup>();
    RectTransform& inner = MakeRect("Inner", panel);
    CanvasGroup& innerGroup = *inner.GetGameObject().AddComponent<CanvasGroup>();
    UiImage& image = MakeImage("UiImage", inner);
    outer.SetAlpha(0.5f);
    outer.SetInteractable(false);
    innerGroup.SetAlpha(0.5f);

    GroupState state = CanvasGroup::StateOf(image.GetGameObject());
    // Alphas multiply, 0.5 * 0.5 = 0.25, while a single non-interactable group on the way up is
    // enough to make the result non-interactable.
    EXPECT_FLOAT_EQ(state.alpha, 0.25f);
    EXPECT_FALSE(state.interactable);
    EXPECT_TRUE(state.blocksRaycasts);
    EXPECT_FLOAT_EQ(canvas.BuildMesh().Vertices()[0].color.a, 0.25f);

    innerGroup.SetIgnoreParentGroups(true);
    state = CanvasGroup::StateOf(image.GetGameObject());
    // The outer group no longer counts, so the inner group's own 0.5 is left and the outer's
    // interactable flag has no effect.
    EXPECT_FLOAT_EQ(state.alpha, 0.5f);
    EXPECT_TRUE(state.interactable);

    innerGroup.SetAlpha(0);
    EXPECT_TRUE(canvas.BuildMesh().Vertices().empty()); // fully transparent draws nothing
    innerGroup.SetEnabled(false);
    // A disabled group is passed over along with its ignore flag, so this 0.5 is the outer group's
    // and the inner alpha of 0 does not matter.
    EXPECT_FLOAT_EQ(CanvasGroup::StateOf(image.GetGameObject()).alpha, 0.5f);
}

// One fill setting with the box, in pixels, and the area, in square pixels, that its mesh should
// have. Both are compared because a radial wedge can have the right bounding box and still cover
// the wrong area. The meaning of origin depends on the method: 0 is left for horizontal but bottom
// for vertical and radial.
struct FillCase
{
    const char* name;
    FillMethod method;
    int origin;
    float amount;
    Rect bounds;
    float area;
};

TEST_F(CanvasTest, FilledImagesCoverTheFilledPart)
{
    // A 200 x 100 box centred on the screen: x 440..640, y 910..1010.
    const std::vector<FillCase> cases = {
        {"horizontal from the left", FillMethod::Horizontal, 0, 0.25f, {440, 910, 50, 100}, 5000},
        {"horizontal from the right", FillMethod::Horizontal, 1, 0.25f, {590, 910, 50, 100}, 5000},
        {"vertical from the bottom", FillMethod::Vertical, 0, 0.5f, {440, 910, 200, 50}, 10000},
        {"vertical from the top", FillMethod::Vertical, 1, 0.1f, {440, 1000, 200, 10}, 2000},
        {"radial full", FillMethod::Radial360, 0, 1.0f, {440, 910, 200, 100}, 20000},
        {"radial half from the bottom, clockwise",
         FillMethod::Radial360,
         0,
         0.5f,
         {440, 910, 100, 100},
         10000},
        {"radial quarter from the top, clockwise",
         FillMethod::Radial360,
         2,
         0.25f,
         {540, 960, 100, 50},
         5000},
        {"nothing", FillMethod::Horizontal, 0, 0.0f, {}, 0},
    };
    Canvas& canvas = MakeCanvas();
    UiImage& image = MakeImage("Bar", canvas.GetRectTransform(), {.size = {200, 100}});
    image.SetImageType(ImageType::Filled);
    // The cases share one image, so each sets the method, the origin and the amount, leaving
    // nothing over from the case before.
    for (const FillCase& c : cases)
    {
        image.SetFillMethod(c.method);
        image.SetFillOrigin(c.origin);
        image.SetFillAmount(c.amount);
        const CanvasMesh& mesh = canvas.BuildMesh();
        EXPECT_NEAR(Area(mesh), c.area, 0.5f) << c.name;
        // An empty mesh has no meaningful bounds, so this case ends with the check that there are
        // no vertices.
        if (c.area == 0)
        {
            EXPECT_TRUE(mesh.Vertices().empty()) << c.name;
            continue;
        }
        const Rect bounds = Bounds(mesh);
        EXPECT_NEAR(bounds.x, c.bounds.x, 1e-3f) << c.name;
        EXPECT_NEAR(bounds.y, c.bounds.y, 1e-3f) << c.name;
        EXPECT_NEAR(bounds.width, c.bounds.width, 1e-3f) << c.name;
        EXPECT_NEAR(bounds.height, c.bounds.height, 1e-3f) << c.name;
    }
    image.SetFillAmount(3);
    // Amounts above 1 are clamped when set.
    EXPECT_FLOAT_EQ(image.GetFillAmount(), 1.0f);
}

TEST_F(CanvasTest, AHorizontalFillCutsTheTextureCoordinatesWithTheQuad)
{
    Canvas& canvas = MakeCanvas();
    UiImage& image = MakeImage("Bar", canvas.GetRectTransform(), {.size = {200, 100}});
    image.SetSprite({.texture = Texture::Solid(Color32(255, 255, 255, 255))});
    image.SetImageType(ImageType::Filled);
    image.SetFillAmount(0.25f);
    float maxU = 0;
    for (const CanvasVertex& v : canvas.BuildMesh().Vertices())
        maxU = std::max(maxU, v.uv.x);
    // A quarter of the bar shows a quarter of the texture. If the whole texture were squeezed into
    // the filled part, the largest u would be 1.
    EXPECT_FLOAT_EQ(maxU, 0.25f);
}

TEST_F(CanvasTest, ASlicedImageKeepsItsBordersAndStretchesTheCentre)
{
    Canvas& canvas = MakeCanvas();
    // The 40 x 40 size makes a 10-pixel border exactly a quarter of the texture, hence the u
    // values 0.25 and 0.75 below.
    auto texture = std::make_shared<Texture>(40, 40, std::vector<Color32>(1600, Color32(255, 255, 255, 255)));
    UiImage& image = MakeImage("Frame", canvas.GetRectTransform(), {.size = {300, 100}});
    image.SetSprite({.texture = texture, .border = {10, 10, 10, 10}});
    image.SetImageType(ImageType::Sliced);

    const CanvasMesh& mesh = canvas.BuildMesh();
    ASSERT_EQ(mesh.Vertices().size(), 36u); // nine quads
    // The lower-left corner quad: 10 x 10 pixels, a quarter of the texture's width in u.
    const CanvasVertex* corner = &mesh.Vertices()[0];
    EXPECT_EQ(corner[0].position, Vector2(390, 910));
    EXPECT_EQ(corner[2].position, Vector2(400, 920));
    EXPECT_FLOAT_EQ(corner[2].uv.x, 0.25f);
    // The centre quad stretches: 280 x 80 pixels over the middle half of the texture.
    const CanvasVertex* centre = &mesh.Vertices()[16];
    EXPECT_EQ(centre[0].position, Vector2(400, 920));
    EXPECT_EQ(centre[2].position, Vector2(680, 1000));
    EXPECT_FLOAT_EQ(centre[0].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(centre[2].uv.x, 0.75f);

    // Borders wider than the box shrink so the sides meet.
    image.GetRectTransform()->SetSizeDelta({10, 100});
    // The two side borders need 20 pixels but only 10 are available; at full size they would stick
    // out of the box.
    EXPECT_EQ(Bounds(canvas.BuildMesh()).width, 10.0f);
}

TEST_F(CanvasTest, ARawImageDrawsItsUvRectangle)
{
    Canvas& canvas = MakeCanvas();
    RawImage& raw = *MakeRect("Raw", canvas.GetRectTransform()).GetGameObject().AddComponent<RawImage>();
    // The last two values are a width and a height, so u runs from 0.5 to 0.5 + 2 = 2.5. Values
    // beyond 1 are kept, not clamped.
    raw.SetUvRect({0.5f, 0, 2, 1});
    const CanvasMesh& mesh = canvas.BuildMesh();
    ASSERT_EQ(mesh.Vertices().size(), 4u);
    EXPECT_EQ(mesh.Vertices()[0].uv, Vector2(0.5f, 0));
    EXPECT_EQ(mesh.Vertices()[2].uv, Vector2(2.5f, 1));
    EXPECT_EQ(mesh.Batches()[0].texture, nullptr);
}

} // namespace
} // namespace engine
