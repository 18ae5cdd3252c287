/*
 * Checks a button whose background drops onto its shadow while pressed, fires its event on
 * release, and can swap its icon at once or with an animation. The fixture wires the parts while
 * the button is inactive, because the script reads them on activation and then puts a
 * ButtonPressed on the background. That detector takes the pointer and reports to the script it
 * points back to. The animated swap replaces the icon object with a copy, so the tests collect the
 * icons again after a change instead of keeping one pointer.
 */
#include "screens/widgets/ButtonScript.h"
#include "screens/widgets/ButtonPressed.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "foundation/kit/ScaleObjectComponent.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace screens
{
namespace
{

constexpr int kSwapFrames = 25; // 0.5 s: the 0.1 s springs have arrived

// Stores the number in the rectangle's x, which lets a test tell sprites apart by reading rect.x.
engine::Sprite SpriteNumbered(float n)
{
    return engine::Sprite{.rect = {n, 0, 1, 1}};
}

// A button in the middle of the screen: shadow 20 units below the background, an icon over it that does
// not take the pointer.
class ButtonScriptTest : public engine::testing::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        engine::Canvas& canvas = MakeCanvas();
        engine::RectTransform& root = MakeRect("Button", canvas.GetRectTransform(), {.size = {300, 150}});
        // Adding the script to an active object would start it before Background, Shadow and Icon
        // are set, and it would log them as missing.
        root.GetGameObject().SetActive(false);
        m_Shadow = &MakeImage("Shadow", root, {.position = {0, -20}, .size = {300, 120}});
        m_Background = &MakeImage("Background", root, {.size = {300, 120}});
        engine::UiImage& icon = MakeImage("Icon", root, {.size = {80, 80}});
        // The icon lies over the center of the background, where the tests press; as a raycast
        // target it would take the press away from the detector.
        icon.SetRaycastTarget(false);
        icon.SetSprite(SpriteNumbered(1));
        m_Button = root.GetGameObject().AddComponent<ButtonScript>();
        m_Button->Background = &m_Background->GetGameObject();
        m_Button->Shadow = &m_Shadow->GetGameObject();
        m_Button->Icon = &icon.GetGameObject();
        m_Button->ButtonClickEvent.AddListener([this] { ++m_Clicks; });
        root.GetGameObject().SetActive(true);
    }
    engine::Vector2 BackgroundPosition() const
    {
        return m_Background->GetRectTransform()->GetAnchoredPosition();
    }
    // Every object named "Icon" under the button, in sibling order.
    std::vector<engine::UiImage*> Icons() const
    {
        // Copies made by an animated change keep the name "Icon", so old and new icons are both
        // found, with the newest last.
        std::vector<engine::UiImage*> icons;
        for (engine::Transform* child : m_Button->GetTransform().Children())
            if (child->GetName() == "Icon")
                icons.push_back(child->GetComponent<engine::UiImage>());
        return icons;
    }
    static float Alpha(const engine::UiImage* image) { return image->GetColor().a; }
    static float Scale(const engine::UiImage* image) { return image->GetTransform().GetLocalScale().x; }

    engine::UiImage* m_Shadow = nullptr;
    engine::UiImage* m_Background = nullptr;
    ButtonScript* m_Button = nullptr;
    int m_Clicks = 0;
};

TEST_F(ButtonScriptTest, GivesTheBackgroundAPressDetectorThatFindsTheButton)
{
    // The fixture never adds this component, so finding it shows that the script did so on
    // activation. The two must refer to each other: the script asks for the pressed state, the
    // detector reports the release.
    ButtonPressed* pressed = m_Background->GetComponent<ButtonPressed>();
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(m_Button->ThisButtonPressed.Get(), pressed);
    EXPECT_EQ(pressed->ThisButtonScript.Get(), m_Button);
    EXPECT_EQ(m_Button->InitPos, engine::Vector3::Zero());
}

TEST_F(ButtonScriptTest, TheBackgroundSitsOnTheShadowWhilePressedAndEveryReleaseClicks)
{
    // The middle of the 1080 x 1920 screen, where the button sits.
    Press(540, 960);
    RunFrames(1);
    EXPECT_TRUE(m_Button->ThisButtonPressed->IsPressed());
    // The background takes over the shadow's own position, 20 units down, and the click has to
    // wait for the release.
    EXPECT_EQ(BackgroundPosition(), engine::Vector2(0, -20));
    EXPECT_EQ(m_Clicks, 0);
    Release(540, 960);
    RunFrames(1);
    EXPECT_FALSE(m_Button->ThisButtonPressed->IsPressed());
    EXPECT_EQ(BackgroundPosition(), engine::Vector2(0, 0));
    EXPECT_EQ(m_Clicks, 1);
}

TEST_F(ButtonScriptTest, ReleasingAfterThePointerLeftTheButtonStillFiresTheEvent)
{
    Press(540, 960);
    RunFrames(1);
    // The detector keeps the press after the pointer has left, so the release at the far corner
    // both lifts the background and counts as a click.
    Move(100, 100);
    RunFrames(1);
    Release(100, 100);
    RunFrames(1);
    EXPECT_EQ(m_Clicks, 1);
    EXPECT_EQ(BackgroundPosition(), engine::Vector2(0, 0));
}

TEST_F(ButtonScriptTest, ACopyOfALiveButtonKeepsOneDetectorAndClicksOncePerRelease)
{
    // The source is already running, so its background carries a detector that is cloned along.
    // The copy has to adopt that one and point it at itself; adding a second would click twice per
    // release.
    engine::GameObject& copy =
        engine::Runtime::Instantiate(m_Button->GetGameObject(), m_Button->GetTransform().GetParent());
    auto* copied = copy.GetComponent<ButtonScript>();
    // Both buttons lie at the same place, so the original is switched off to leave the tap to the
    // copy.
    m_Button->GetGameObject().SetActive(false);
    int copyClicks = 0;
    copied->ButtonClickEvent.AddListener([&copyClicks] { ++copyClicks; });
    engine::GameObject& background = *copied->Background;
    EXPECT_EQ(background.GetComponents<ButtonPressed>().size(), 1u);
    EXPECT_EQ(copied->ThisButtonPressed->ThisButtonScript.Get(), copied);
    Tap(540, 960);
    EXPECT_EQ(copyClicks, 1);
    // The listener added to the original in SetUp did not travel with the copy.
    EXPECT_EQ(m_Clicks, 0);
}

TEST_F(ButtonScriptTest, APressElsewhereDoesNothing)
{
    Tap(100, 100);
    EXPECT_EQ(m_Clicks, 0);
}

TEST_F(ButtonScriptTest, AnInstantChangeSetsTheIconsSpriteAndDropsAnOverride)
{
    engine::UiImage* icon = Icons().front();
    // An instant change writes the plain sprite, so an override left from before has to go. The
    // animated change works the other way and puts the new sprite into the override.
    icon->SetOverrideSprite(SpriteNumbered(7));
    m_Button->ChangeSprite(SpriteNumbered(2), true);
    EXPECT_EQ(icon->GetSprite().rect.x, 2);
    EXPECT_FALSE(icon->GetOverrideSprite().has_value());
    EXPECT_EQ(Icons().size(), 1u);
}

TEST_F(ButtonScriptTest, AnAnimatedChangeGrowsACopyWithTheSpriteAndRetiresTheOldIcon)
{
    engine::UiImage* old = Icons().front();
    m_Button->ChangeSprite(SpriteNumbered(2), false);
    std::vector<engine::UiImage*> icons = Icons();
    ASSERT_EQ(icons.size(), 2u);
    engine::UiImage* copy = icons[1];
    // The script points at the copy from the start, so a further change works from the newest
    // icon.
    EXPECT_EQ(m_Button->Icon.Get(), &copy->GetGameObject());
    EXPECT_EQ(Scale(copy), 0.0f);
    EXPECT_EQ(Alpha(copy), 0.0f);
    ASSERT_TRUE(copy->GetOverrideSprite().has_value());
    EXPECT_EQ(copy->GetOverrideSprite()->rect.x, 2);

    RunFrames(kSwapFrames);
    EXPECT_FLOAT_EQ(Scale(copy), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(copy), 1.0f);
    EXPECT_FLOAT_EQ(Scale(old), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(old), 0.0f);

    // 25 + 73 frames make 1.96 s, when the old icon is invisible but still exists; three more pass
    // the 2 s mark and it is gone.
    RunFrames(100 - kSwapFrames - 2); // just short of 2 s
    EXPECT_EQ(Icons().size(), 2u);
    RunFrames(3);
    EXPECT_EQ(Icons(), (std::vector<engine::UiImage*>{copy}));
}

TEST_F(ButtonScriptTest, TwoChangesWithinATenthOfASecondLeaveTwoIconsFadingOutAndOneFadingIn)
{
    m_Button->ChangeSprite(SpriteNumbered(2), false);
    // Two frames are 0.04 s, so the first copy is still growing when the second change arrives.
    RunFrames(2);
    m_Button->ChangeSprite(SpriteNumbered(3), false);
    std::vector<engine::UiImage*> icons = Icons();
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(m_Button->Icon.Get(), &icons[2]->GetGameObject());
    RunFrames(kSwapFrames);
    EXPECT_FLOAT_EQ(Alpha(icons[0]), 0.0f);
    // The middle icon was on its way to full size and has to turn around; growth left running
    // would hold it visible.
    EXPECT_FLOAT_EQ(Alpha(icons[1]), 0.0f);
    EXPECT_FLOAT_EQ(Scale(icons[1]), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(icons[2]), 1.0f);
    EXPECT_FLOAT_EQ(Scale(icons[2]), 1.0f);
    EXPECT_EQ(icons[2]->GetOverrideSprite()->rect.x, 3);
}

TEST_F(ButtonScriptTest, WithoutABackgroundOrAnIconItLogsAndGoesOn)
{
    engine::LogCapture capture;
    engine::GameObject& bare =
        engine::GameObject::Create("Bare", nullptr, engine::RectTransform::StaticType());
    // This object is active, so the script starts inside AddComponent and the missing background
    // is logged before the next line.
    auto* button = bare.AddComponent<ButtonScript>();
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "no Background"), 1);
    button->ChangeSprite(SpriteNumbered(2), false);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "no Icon"), 1);
    // Later frames also have to cope with the missing parts.
    RunFrames(2);
}

} // namespace
} // namespace screens
