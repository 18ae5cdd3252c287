/*
 * Checks the frame pacing component and the display of the frame rate it can add. FPSscript writes
 * its settings to static pacing state when it wakes and adds a PrintFPSscript if asked; that one
 * averages the frame time and writes the rate to a text under a canvas. Frame lengths are passed
 * to RunFrames(), so the average and the text can be worked out by hand.
 */
#include "sdk/boot/FPSscript.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/boot/PrintFPSscript.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace sdk
{
namespace
{

using engine::GameObject;

using FPSscriptTest = engine::testing::RuntimeFixture;

TEST(PrintFPSscriptText, RoundsTheRateOfTheSmoothedFrameTime)
{
    EXPECT_EQ(PrintFPSscript::FpsText(1.0f / 30), "FPS : 30");
    EXPECT_EQ(PrintFPSscript::FpsText(1.0f / 60), "FPS : 60");
    EXPECT_EQ(PrintFPSscript::FpsText(0.0175f), "FPS : 57") << "57.14";
    EXPECT_EQ(PrintFPSscript::FpsText(0.0174f), "FPS : 57") << "57.47";
    // Rates on both sides of 57.5 show rounding to the nearest whole number, not cutting off.
    EXPECT_EQ(PrintFPSscript::FpsText(0.0173f), "FPS : 58") << "57.80";
    EXPECT_EQ(PrintFPSscript::FpsText(0), "FPS : ") << "no rate without a frame time";
}

TEST_F(FPSscriptTest, WakingSetsThePacingAndAddsTheDisplayOnlyWhenAsked)
{
    EXPECT_TRUE(FPSscript::VSync());
    GameObject& quiet = GameObject::Create("Quiet");
    // The object sleeps while FPS is set, because the component reads its fields on waking.
    quiet.SetActive(false);
    quiet.AddComponent<FPSscript>()->FPS = 30;
    quiet.SetActive(true);
    EXPECT_FALSE(FPSscript::VSync());
    EXPECT_EQ(FPSscript::TargetFrameRate(), 30);
    EXPECT_EQ(quiet.GetComponent<PrintFPSscript>(), nullptr);

    GameObject& shown = GameObject::Create("Shown");
    shown.SetActive(false);
    FPSscript& script = *shown.AddComponent<FPSscript>();
    script.PrintFPS = true;
    shown.SetActive(true);
    EXPECT_NE(shown.GetComponent<PrintFPSscript>(), nullptr);
    // This script keeps its default FPS, and waking it replaces the 30 set by the first: the last
    // to wake wins.
    EXPECT_EQ(FPSscript::TargetFrameRate(), 60);
}

TEST_F(FPSscriptTest, TheDisplayUnderTheFirstCanvasShowsTheSmoothedRate)
{
    GameObject& canvas = GameObject::Create("Canvas", nullptr, engine::RectTransform::StaticType());
    canvas.AddComponent<engine::Canvas>();
    PrintFPSscript& printer = *GameObject::Create("Fps").AddComponent<PrintFPSscript>();

    RunFrames(1, 1.0 / 30);
    GameObject* display = GameObject::Find("FPS Display");
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetTransform().GetParent(), &canvas.GetTransform());
    EXPECT_FLOAT_EQ(display->GetTransform().GetLocalPosition().x, 0);
    EXPECT_FLOAT_EQ(display->GetTransform().GetLocalPosition().z, 0);
    const engine::Text* text = display->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->GetFontSize(), 60);
    EXPECT_EQ(text->GetAlignment(), engine::TextAnchor::MiddleCenter);
    EXPECT_EQ(printer.CanvasObject.Get(), &canvas);

    RunFrames(5, 1.0 / 30);
    // Starting from 0, six frames would reach only about 0.002, so the average must begin at a
    // measured frame time.
    EXPECT_NEAR(printer.AverageDelta, 1.0f / 30, 1e-6f);
    EXPECT_EQ(text->GetText(), "FPS : 30");

    RunFrames(1, 0.3); // one slow frame moves the average by a hundredth of the gap
    // 0.03333 + (0.3 - 0.03333) * 0.01 = 0.036, and 1 / 0.036 = 27.8 shows as 28.
    EXPECT_NEAR(printer.AverageDelta, 0.036f, 1e-6f);
    EXPECT_EQ(text->GetText(), "FPS : 28");
}

TEST_F(FPSscriptTest, WithoutACanvasNothingIsShownAndNothingFails)
{
    PrintFPSscript& printer = *GameObject::Create("Fps").AddComponent<PrintFPSscript>();
    RunFrames(3);
    EXPECT_EQ(GameObject::Find("FPS Display"), nullptr);
    // The average goes on without a display.
    EXPECT_NEAR(printer.AverageDelta, 0.02f, 1e-6f);
}

} // namespace
} // namespace sdk
