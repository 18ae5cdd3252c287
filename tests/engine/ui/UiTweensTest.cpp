/*
 * Checks the tweens for UI properties: each must be unfinished partway, reach its exact end value
 * after its duration, and go away when its target is destroyed. Tests start a tween and then
 * advance the runtime by frames of 0.02 s, reading the component's own getter to see the progress.
 */
#include "engine/ui/UiTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace engine
{
namespace
{

class UiTweensTest : public testing::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        // Tweens are installed into the runtime that the base fixture has just set up, so this
        // comes second.
        Tweens::Install();
    }
};

TEST_F(UiTweensTest, EachMakerBringsItsValueToTheEndOverTheDuration)
{
    Canvas& canvas = MakeCanvas();
    UiImage& image = MakeImage("Image", canvas.GetTransform());
    auto& rect = static_cast<RectTransform&>(image.GetTransform());
    CanvasGroup& group = *canvas.GetGameObject().AddComponent<CanvasGroup>();

    // The functions capture the objects by reference, so nothing starts until the loop calls them
    // and atEnd reads the current value.
    struct Case
    {
        const char* name;
        std::function<Tween()> start;
        std::function<bool()> atEnd;
    };
    // All cases share one image, and values reached by one case remain for the next. An end value
    // must therefore differ from what earlier cases leave, or the check partway would fail.
    const Case cases[] = {
        {"anchored position",
         [&] {
             return UiTweens::AnchorPos(rect, {30, 40}, 0.5f);
         },
         [&] { return rect.GetAnchoredPosition() == Vector2(30, 40); }},
        {"size delta",
         [&] {
             return UiTweens::SizeDelta(rect, {200, 50}, 0.5f);
         },
         [&] { return rect.GetSizeDelta() == Vector2(200, 50); }},
        {"anchor min",
         [&] {
             return UiTweens::AnchorMin(rect, {0.1f, 0.2f}, 0.5f);
         },
         [&] { return rect.GetAnchorMin() == Vector2(0.1f, 0.2f); }},
        {"anchor max",
         [&] {
             return UiTweens::AnchorMax(rect, {0.9f, 0.8f}, 0.5f);
         },
         [&] { return rect.GetAnchorMax() == Vector2(0.9f, 0.8f); }},
        {"fill amount", [&] { return UiTweens::FillAmount(image, 0.25f, 0.5f); },
         [&] { return image.GetFillAmount() == 0.25f; }},
        {"group alpha", [&] { return UiTweens::Fade(group, 0.0f, 0.5f); },
         [&] { return group.GetAlpha() == 0.0f; }},
        {"graphic alpha", [&] { return UiTweens::Fade(image, 0.5f, 0.5f); },
         [&] { return image.GetColor().a == 0.5f; }},
        {"colour", [&] { return UiTweens::ColorTo(image, Color::Red(), 0.5f); },
         [&] { return image.GetColor() == Color::Red(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.start();
        RunFrames(10); // 0.2 s: under way
        // Catches a tween that jumps to its end at once. The comparisons are exact, so the last
        // step has to set the end value itself and not one close to it.
        EXPECT_FALSE(c.atEnd());
        RunFrames(20); // 0.6 s: done
        EXPECT_TRUE(c.atEnd());
    }
}

TEST_F(UiTweensTest, TweenOfADestroyedImageStopsSilently)
{
    Canvas& canvas = MakeCanvas();
    UiImage& image = MakeImage("Image", canvas.GetTransform());
    UiTweens::FillAmount(image, 0.0f, 1.0f);
    RunFrames(5);
    // The image goes 0.1 s into a tween of one second. The next 60 frames cover 1.2 s, past the
    // planned end, with no target left to write to.
    Runtime::Destroy(&image.GetGameObject());
    RunFrames(60);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

} // namespace
} // namespace engine
