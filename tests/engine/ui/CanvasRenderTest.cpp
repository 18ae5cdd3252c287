/*
 * Checks the canvas drawing path at both ends: the pixels that reach an offscreen target, and the
 * meshes handed to the render back end. The pixel tests build canvases on a 64 x 64 screen, run a
 * frame, read it back and compare single pixels with the blue the camera leaves where nothing is
 * drawn. The mesh tests install a null back end and inspect the overlay it received. Both fixtures
 * install a global renderer in SetUp and must uninstall it in TearDown, or it would leak into
 * later tests.
 */
#include "engine/render/Camera.h"
#include "engine/render/OffscreenRenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{

constexpr int kSize = 64;

// A placement in screen pixels: anchored and pivoted at the lower-left corner of an unscaled canvas.
testing::Placement Pixels(float x, float y, float width, float height)
{
    // With both anchors and the pivot at (0, 0), position is the rectangle's lower-left corner.
    // Pixels(16, 8, 24, 32) therefore covers x 16..39 and y 8..39.
    return {.anchorMin = {0, 0},
            .anchorMax = {0, 0},
            .pivot = {0, 0},
            .position = {x, y},
            .size = {width, height}};
}

std::shared_ptr<Texture> SolidTexture(const Color32& color)
{
    // The pixel list must hold width x height entries, here 2 x 2 = 4. Equal texels give the same
    // colour wherever the texture is sampled.
    return std::make_shared<Texture>(2, 2, std::vector<Color32>(4, color), "Solid");
}

// A 64 x 64 screen drawn offscreen behind a camera with a blue background; canvases without a scaler, so
// canvas units are screen pixels. Skipped where EGL gives no context.
class CanvasRenderTest : public testing::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        std::shared_ptr<OffscreenRenderBackend> backend = OffscreenRenderBackend::Create({kSize, kSize});
        // The skip returns from SetUp and the test body does not run, but googletest still calls
        // TearDown, which therefore has to cope with a null m_Backend.
        if (!backend)
            GTEST_SKIP() << "no offscreen GL context (EGL with Mesa) on this machine";
        m_Backend = backend;
        Renderer::Install(backend);
        // Comes after the base SetUp so that this size is the one in force; it has to equal the
        // back end's size for canvas units to match the pixels read back.
        Input::SetScreenSize(kSize, kSize);
        Camera* camera = GameObject::Create("Camera").AddComponent<Camera>();
        camera->SetAspect(1.0f);
        camera->SetBackgroundColor(Color::Blue());
    }

    void TearDown() override
    {
        Renderer::Uninstall();
        UiFixture::TearDown();
        m_Backend.reset();
    }

    static Canvas& PlainCanvas(int sortingOrder = 0)
    {
        GameObject& object = GameObject::Create("Canvas", nullptr, RectTransform::StaticType());
        Canvas* canvas = object.AddComponent<Canvas>();
        canvas->SetSortingOrder(sortingOrder);
        return *canvas;
    }

    static UiImage& Image(Canvas& canvas, const testing::Placement& placement, const Color& color)
    {
        UiImage& image = MakeImage("Image", canvas.GetTransform(), placement);
        image.SetColor(color);
        return image;
    }

    engine::Image Frame()
    {
        // Drawing happens while a frame runs, so changes made to a canvas before this call show up
        // in the pixels read after it.
        RunFrames(1);
        std::optional<engine::Image> image = m_Backend->ReadPixels();
        EXPECT_TRUE(image.has_value());
        return image.value_or(engine::Image{});
    }

    static Color32 At(const engine::Image& image, int x, int yFromBottom)
    {
        // Rows are stored from the bottom up: (2, 61) in a 64-wide frame is index 61 * 64 + 2 =
        // 3906. The coordinates must lie inside the frame.
        return image.pixels[static_cast<size_t>(yFromBottom * image.width + x)];
    }

    static void ExpectColor(const Color32& actual, const Color32& expected, int tolerance = 2)
    {
        // Alpha is not compared. The default tolerance absorbs rounding in blending, such as 127.5
        // becoming 127 or 128.
        EXPECT_NEAR(actual.r, expected.r, tolerance);
        EXPECT_NEAR(actual.g, expected.g, tolerance);
        EXPECT_NEAR(actual.b, expected.b, tolerance);
    }

    static constexpr Color32 kRed{255, 0, 0, 255};
    static constexpr Color32 kGreen{0, 255, 0, 255};
    // Equals the camera's background, so expecting it means that nothing was drawn at that pixel.
    static constexpr Color32 kBlue{0, 0, 255, 255};

    std::shared_ptr<OffscreenRenderBackend> m_Backend;
};

TEST_F(CanvasRenderTest, TexturedImageCoversExactlyItsRectangle)
{
    Canvas& canvas = PlainCanvas();
    // The tint is white, so the red can come only from the texture.
    Image(canvas, Pixels(16, 8, 24, 32), Color::White()).SetSprite({.texture = SolidTexture(kRed)});
    const engine::Image frame = Frame();

    struct Case
    {
        int x, y;
        Color32 expected;
    };
    // Corners of the rectangle (pixels 16..39 x 8..39) and the pixels just outside each edge; y from the
    // bottom.
    const Case cases[] = {{16, 8, kRed},   {39, 8, kRed},   {16, 39, kRed}, {39, 39, kRed},  {28, 24, kRed},
                          {15, 20, kBlue}, {40, 20, kBlue}, {28, 7, kBlue}, {28, 40, kBlue}, {2, 60, kBlue}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "pixel " << c.x << ", " << c.y);
        ExpectColor(At(frame, c.x, c.y), c.expected);
    }
}

TEST_F(CanvasRenderTest, TextDrawsInsideItsRectangleOnly)
{
    Canvas& canvas = PlainCanvas();
    RectTransform& rect = MakeRect("Label", canvas.GetTransform(), Pixels(8, 24, 48, 16));
    Text& text = *rect.GetGameObject().AddComponent<Text>();
    text.SetFontSize(14);
    text.SetColor(Color::White());
    text.SetText("<s>IIII</s>");
    const engine::Image frame = Frame();
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const Color32 pixel = At(frame, x, y);
            // Text and background both have full blue, so red and green are what tell a white
            // glyph pixel from the background.
            const bool lit = pixel.r > 128 && pixel.g > 128;
            const bool inRect = x >= 8 && x < 56 && y >= 24 && y < 40;
            (inRect ? inside : outside) += lit ? 1 : 0;
        }
    // A loose lower bound: it proves that glyphs were drawn without depending on their exact
    // shapes. The count outside the rectangle is exact.
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

TEST_F(CanvasRenderTest, CanvasesDrawOverBlackWithoutACamera)
{
    Runtime::Destroy(Camera::Main());
    // Running a frame here means that the frame read back below is a later one than that in which
    // the camera was destroyed.
    RunFrames(1);
    Canvas& canvas = PlainCanvas();
    Image(canvas, Pixels(0, 0, 32, kSize), Color::Green());
    const engine::Image frame = Frame();
    ExpectColor(At(frame, 10, 30), kGreen);
    ExpectColor(At(frame, 50, 30), Color32{0, 0, 0, 255});
}

TEST_F(CanvasRenderTest, HorizontalFillAtHalfCoversHalfTheBarFromItsOrigin)
{
    struct Case
    {
        int origin;
        int filledX, emptyX;
    };
    // The bar spans pixels 0..63 across; half of it is 32 pixels from the origin's side.
    const Case cases[] = {{0, 31, 32}, {1, 32, 31}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "origin " << c.origin);
        Canvas& canvas = PlainCanvas();
        UiImage& bar = Image(canvas, Pixels(0, 16, kSize, 16), Color::Green());
        bar.SetImageType(ImageType::Filled);
        bar.SetFillMethod(FillMethod::Horizontal);
        bar.SetFillOrigin(c.origin);
        bar.SetFillAmount(0.5f);
        const engine::Image frame = Frame();
        // Pixels 31 and 32 sit on either side of the bar's middle, so a fill edge that is off by
        // one pixel fails. The third check, at y 33, lies above the bar, which ends at y 31.
        ExpectColor(At(frame, c.filledX, 24), kGreen);
        ExpectColor(At(frame, c.emptyX, 24), kBlue);
        ExpectColor(At(frame, c.filledX, 33), kBlue);
        // The first case's bar would otherwise stay green over the half that the second case
        // expects to be empty.
        Runtime::Destroy(&canvas.GetGameObject());
        RunFrames(1);
    }
}

TEST_F(CanvasRenderTest, CanvasGroupAlphaBlendsOverTheFrame)
{
    Canvas& canvas = PlainCanvas();
    canvas.GetGameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Image(canvas, Pixels(0, 0, kSize, kSize), Color::Red());
    // Half red over blue.
    ExpectColor(At(Frame(), 32, 32), {128, 0, 128, 255});
}

TEST_F(CanvasRenderTest, HigherSortingOrderDrawsOnTop)
{
    // The canvas with the higher order is created first, so drawing in creation order would leave
    // red on top and fail.
    Image(PlainCanvas(1), Pixels(0, 0, 32, 32), Color::Green());
    Image(PlainCanvas(0), Pixels(0, 0, 32, 32), Color::Red());
    ExpectColor(At(Frame(), 16, 16), kGreen);
}

TEST_F(CanvasRenderTest, OverlayIsDrawnAfterPostProcessing)
{
    RenderSettings::SetPostProcessing(true);
    Image(PlainCanvas(), Pixels(0, 0, 8, 8), Color::Red());
    const engine::Image frame = Frame();
    // The corner would be darkened by the vignette if the overlay went through the pass; the background at
    // the opposite corner is.
    ExpectColor(At(frame, 2, 2), kRed, 0);
    // The background is drawn with blue at 255, so a value below 180 proves that the pass ran and
    // that the exact red above is no accident.
    EXPECT_LT(At(frame, 2, 61).b, 180);
}

// The render module sees canvases only through the overlay source; the null back end keeps what it got.
class CanvasOverlaySourceTest : public testing::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        Renderer::Install(m_Backend);
        GameObject::Create("Camera").AddComponent<Camera>();
    }
    void TearDown() override
    {
        Renderer::Uninstall();
        // One test replaces the overlay source, which is global state, so it is put back here for
        // the tests that follow.
        Canvas::InstallOverlaySource();
        UiFixture::TearDown();
    }

    std::shared_ptr<NullRenderBackend> m_Backend = std::make_shared<NullRenderBackend>();
};

TEST_F(CanvasOverlaySourceTest, FrameCarriesEachRootCanvasMeshInDrawOrder)
{
    const std::shared_ptr<Texture> texture = SolidTexture({255, 255, 255, 255});
    // The canvases are created in the reverse of their drawing order, and only the lower one has a
    // texture. The texture of the first batch thus tells which mesh came first.
    Canvas& top = MakeCanvas(2, "Top");
    MakeImage("Plain", top.GetTransform());
    Canvas& bottom = MakeCanvas(1, "Bottom");
    MakeImage("Textured", bottom.GetTransform()).SetSprite({.texture = texture});
    RunFrames(1);

    const std::vector<OverlayMesh>& overlay = m_Backend->LastOverlay();
    ASSERT_EQ(overlay.size(), 2u);
    ASSERT_EQ(overlay[0].Batches().size(), 1u);
    EXPECT_EQ(overlay[0].Batches()[0].texture, texture.get());
    EXPECT_EQ(overlay[0].TriangleCount(), 2u);
    // An image without a sprite still gives a batch, with a null texture.
    EXPECT_EQ(overlay[1].Batches()[0].texture, nullptr);
    EXPECT_EQ(Renderer::LastStats().overlayMeshes, 2u);
}

TEST_F(CanvasOverlaySourceTest, NoSourceOrNoCanvasGivesAnEmptyOverlay)
{
    Canvas& canvas = MakeCanvas();
    MakeImage("Image", canvas.GetTransform());
    Renderer::SetOverlaySource({});
    RunFrames(1);
    EXPECT_TRUE(m_Backend->LastOverlay().empty());

    // With the source back in place, the second empty overlay can be due only to the disabled
    // canvas.
    Canvas::InstallOverlaySource();
    canvas.SetEnabled(false);
    RunFrames(1);
    EXPECT_TRUE(m_Backend->LastOverlay().empty());
}

} // namespace
} // namespace engine
