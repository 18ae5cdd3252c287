/*
 * Switches post-processing on and off through RenderSettings and checks what reaches the screen:
 * one extra draw call, darker corners and a contrast and colour grade. The pixel tests render on
 * the offscreen fixture, mostly with a red box on blue, and read single pixels back. The last test
 * needs no GL context and checks that the switch reaches an installed backend, a newly created one
 * and a reset.
 */
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenRenderBackend.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "tests/engine/render/OffscreenFrameFixture.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{

using testing::kSize;

// A red box in front of a camera with a blue background, drawn offscreen; skipped where EGL gives no context.
class PostProcessingTest : public testing::OffscreenFrameTest
{
protected:
    static void ShowRedBox() { Show(Primitives::Box(), Unlit(Color::Red()), {0, 0, 5}); }
};

TEST_F(PostProcessingTest, SwitchingOnChangesTheFrameAndSwitchingOffGivesThePlainFrameBack)
{
    ShowRedBox();
    const Image plain = Frame();
    // Baseline without post-processing. It must be read before the next Frame, which replaces the
    // count.
    const size_t plainDrawCalls = m_Backend->Gl().LastFrameDrawCalls();

    RenderSettings::SetPostProcessing(true);
    const Image processed = Frame();
    EXPECT_NE(processed.pixels, plain.pixels);
    EXPECT_EQ(m_Backend->Gl().LastFrameDrawCalls(), plainDrawCalls + 1) << "one full-screen pass";

    RenderSettings::SetPostProcessing(false);
    const Image again = Frame();
    // Compared pixel by pixel without tolerance, so nothing of the processed frame may linger
    // after switching off.
    EXPECT_EQ(again.pixels, plain.pixels);
    EXPECT_EQ(m_Backend->Gl().LastFrameDrawCalls(), plainDrawCalls);
}

TEST_F(PostProcessingTest, TheVignetteDarkensTheCornersAndLeavesTheCentre)
{
    ShowRedBox();
    RenderSettings::SetPostProcessing(true);
    const Image image = Frame();
    // The box keeps its pure red; the blue background stays full within the inner radius (0.35 of the
    // frame) and darkens to roughly 55-65 % in the corners.
    ExpectColor(At(image, 32, 32), Color32(255, 0, 0, 255));
    // 20 pixels above the centre, about 0.31 of the frame, so inside the inner radius. The grade
    // takes full blue to (0.5 * 1.1 + 0.5) * 0.94 = 0.987, or 252, just within the tolerance of 3.
    ExpectColor(At(image, 32, 52), Color32(0, 0, 255, 255));
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{kSize - 1, 0}, std::pair{0, kSize - 1}, std::pair{kSize - 1, kSize - 1}})
    {
        const Color32 corner = At(image, x, y);
        EXPECT_EQ(corner.r, 0);
        EXPECT_EQ(corner.g, 0);
        // 55-65 % of 255 is 140 to 166; the limits leave some slack on both sides.
        EXPECT_GT(corner.b, 130) << x << "," << y;
        EXPECT_LT(corner.b, 170) << x << "," << y;
    }
    // Halfway along an edge (0.5 from the centre) lies between the two.
    const Color32 edge = At(image, 0, 32);
    EXPECT_GT(edge.b, At(image, 0, 0).b);
    EXPECT_LT(edge.b, 255);
}

TEST_F(PostProcessingTest, TheGradeSpreadsGreysAroundMidGreyAndWarmsThem)
{
    // Background grey -> the centre pixel after contrast 1.1 around 0.5 and the tint (1.04, 1, 0.94).
    struct Case
    {
        float grey;
        Color32 expected;
    };
    // For 0.75: 0.25 * 1.1 + 0.5 = 0.775, times the tint gives 0.806, 0.775 and 0.7285, or 206,
    // 198 and 186.
    for (const Case& c : {Case{0.5f, Color32(133, 128, 120, 255)}, Case{0.25f, Color32(60, 57, 54, 255)},
                          Case{0.75f, Color32(206, 198, 186, 255)}})
    {
        m_Camera->SetBackgroundColor(Color(c.grey, c.grey, c.grey, 1.0f));
        RenderSettings::SetPostProcessing(true);
        // No box is shown, so the centre pixel is background, and the vignette leaves it alone.
        ExpectColor(At(Frame(), 32, 32), c.expected);
        RenderSettings::SetPostProcessing(false);
        const Color32 plain = At(Frame(), 32, 32);
        EXPECT_EQ(plain.r, plain.b) << "off: the grey stays neutral";
    }
}

TEST(PostProcessingSwitchTest, TheNullBackEndRecordsTheSwitch)
{
    // A plain TEST without the fixture, so it resets the runtime itself before and after.
    Runtime::ResetForTests();
    auto installed = std::make_shared<NullRenderBackend>();
    Renderer::Install(installed);
    EXPECT_FALSE(installed->PostProcessing()) << "off by default";

    RenderSettings::SetPostProcessing(true);
    EXPECT_TRUE(RenderSettings::GetPostProcessing());
    EXPECT_TRUE(installed->PostProcessing());
    EXPECT_TRUE(NullRenderBackend().PostProcessing()) << "a back end created now starts switched on";

    RenderSettings::SetPostProcessing(false);
    EXPECT_FALSE(installed->PostProcessing());

    RenderSettings::SetPostProcessing(true);
    // Called while the backend is still installed, so the reset has to reach it as well as the
    // stored setting.
    RenderSettings::ResetForTests();
    EXPECT_FALSE(installed->PostProcessing()) << "the reset switches the installed back end off";
    Renderer::Uninstall();
    Runtime::ResetForTests();
}

} // namespace
} // namespace engine
