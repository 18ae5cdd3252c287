/*
 * Checks a button that sinks part of the way onto its shadow while pressed and rises on release,
 * on top of its ordinary click behavior. MyButtonUI takes the first child of its parent as the
 * shadow when it is created and stores the offset between them; press and release then move the
 * button by a share of that offset. Movement is measured both in screen pixels and as an anchored
 * position.
 */
#include "screens/widgets/MyButtonUI.h"

#include "engine/core/Log.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace screens
{
namespace
{

// A holder in the middle of the screen whose first child is the shadow, 20 units below the button.
class MyButtonUITest : public engine::testing::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        engine::Canvas& canvas = MakeCanvas();
        engine::RectTransform& holder = MakeRect("Holder", canvas.GetRectTransform(), {.size = {300, 150}});
        // Must be made before the image: the button takes its parent's first child as the shadow,
        // and does so as soon as the component is added.
        m_Shadow = &MakeImage("Shadow", holder, {.position = {0, -20}, .size = {300, 120}});
        m_Image = &MakeImage("Button", holder, {.size = {300, 120}});
        m_Button = m_Image->GetGameObject().AddComponent<MyButtonUI>();
        m_Button->OnClick().AddListener([this] { ++m_Clicks; });
    }
    engine::RectTransform& ButtonRect() const { return *m_Image->GetRectTransform(); }
    float ButtonBottom() const { return PixelRect(ButtonRect()).y; }

    engine::UiImage* m_Shadow = nullptr;
    engine::UiImage* m_Image = nullptr;
    MyButtonUI* m_Button = nullptr;
    int m_Clicks = 0;
};

TEST_F(MyButtonUITest, TakesTheShadowAndItsRestOffsetAtCreation)
{
    EXPECT_EQ(m_Button->shadow.Get(), &m_Shadow->GetTransform());
    // The offset runs from the shadow up to the button: 0 - (-20) = 20.
    EXPECT_EQ(m_Button->initOffsetPosition, engine::Vector3(0, 20, 0));
}

TEST_F(MyButtonUITest, SinksSixtyPercentOntoTheShadowWhilePressedAndComesBackOnRelease)
{
    const float rest = ButtonBottom();
    Press(540, 960);
    RunFrames(1);
    // 60 percent of the 20 units is 12, which leaves the button 8 above the shadow.
    EXPECT_FLOAT_EQ(ButtonBottom(), rest - 12);
    EXPECT_EQ(ButtonRect().GetAnchoredPosition(), engine::Vector2(0, -12));
    EXPECT_TRUE(m_Button->IsPressed()); // the button's own behaviour still runs
    // Holding must not add another 12 per frame.
    RunFrames(3);
    EXPECT_FLOAT_EQ(ButtonBottom(), rest - 12);
    Release(540, 960);
    RunFrames(1);
    EXPECT_FLOAT_EQ(ButtonBottom(), rest);
    EXPECT_FALSE(m_Button->IsPressed());
    EXPECT_EQ(m_Clicks, 1);
}

TEST_F(MyButtonUITest, AReleaseAwayFromTheButtonStillLiftsItButDoesNotClick)
{
    const float rest = ButtonBottom();
    Press(540, 960);
    RunFrames(1);
    Move(100, 100);
    // Unlike ButtonScript, this button needs the release over itself to click; the lift happens
    // either way.
    Release(100, 100);
    RunFrames(1);
    EXPECT_FLOAT_EQ(ButtonBottom(), rest);
    EXPECT_EQ(m_Clicks, 0);
}

TEST_F(MyButtonUITest, AButtonWithoutAParentStillClicks)
{
    engine::LogCapture capture;
    engine::GameObject& lone =
        engine::GameObject::Create("Lone", nullptr, engine::RectTransform::StaticType());
    auto* button = lone.AddComponent<MyButtonUI>();
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "shadow"), 1);
    // No canvas routes events to this object, so the handlers are called directly. Without a
    // shadow there is no offset to apply and the position stays at zero.
    engine::PointerEventData data;
    button->OnPointerDown(data);
    button->OnPointerUp(data);
    EXPECT_EQ(lone.GetTransform().GetLocalPosition(), engine::Vector3::Zero());
}

} // namespace
} // namespace screens
