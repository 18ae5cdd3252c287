/*
 * Checks that a scroller moves the x of a RawImage's UV rectangle by its speed times a fixed 0.02
 * s step per frame, and stays idle when its object has no image.
 */
#include "screens/widgets/TextureAutoScroller.h"

#include "engine/ui/RawImage.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace screens
{
namespace
{

using TextureAutoScrollerTest = engine::testing::UiFixture;

TEST_F(TextureAutoScrollerTest, EachFrameScrollsByThePhysicsStepWhateverTheFrameTime)
{
    engine::Canvas& canvas = MakeCanvas();
    engine::GameObject& object = MakeRect("Stripes", canvas.GetRectTransform()).GetGameObject();
    auto* image = object.AddComponent<engine::RawImage>();
    image->SetUvRect({0.1f, 0.2f, 2, 3});
    auto* scroller = object.AddComponent<TextureAutoScroller>();
    scroller->m_ScrollSpeed = 0.5f;
    // Ten frames of two lengths: 10 * 0.02 * 0.5 adds 0.1 to x. Scaling by the real frame times,
    // 0.32 s in total, would add 0.16 instead.
    RunFrames(4, 0.005);
    RunFrames(6, 0.05);
    const engine::Rect uv = image->GetUvRect();
    EXPECT_NEAR(uv.x, 0.1f + 10 * 0.02f * 0.5f, 1e-5f);
    // Only x scrolls; y and the tiling size keep what was set.
    EXPECT_FLOAT_EQ(uv.y, 0.2f);
    EXPECT_FLOAT_EQ(uv.width, 2.0f);
    EXPECT_FLOAT_EQ(uv.height, 3.0f);
}

TEST_F(TextureAutoScrollerTest, WithoutARawImageNothingHappens)
{
    engine::GameObject& object = engine::GameObject::Create("Empty");
    auto* scroller = object.AddComponent<TextureAutoScroller>();
    scroller->m_ScrollSpeed = 1;
    RunFrames(3);
    // The script looks for an image on its own object, finds none and still gets through its
    // frames.
    EXPECT_EQ(scroller->m_Image.Get(), nullptr);
}

} // namespace
} // namespace screens
