/*
 * Checks how a ViewComponent drives the CanvasGroup of a child object: hiding and restoring it,
 * switching its input flags and fading its alpha. The fixture builds the panel inactive and adds
 * an empty subclass to it; a test prepares what it needs and calls Create(), and the part picks up
 * its group and anchors at that activation. Fades run as tweens, so the tests step frames and read
 * the alpha back from the group itself.
 */
#include "screens/framework/ViewComponent.h"

#include "engine/platform/Screen.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace screens
{
namespace
{

class PanelPart final : public ViewComponent
{
    ENGINE_TYPE(PanelPart, ViewComponent)
};
ENGINE_REGISTER_TYPE(PanelPart, "screens.testing.PanelPart") {}

// A part whose canvas group sits on a child and was authored at alpha 0.8, interactable, not blocking.
class ViewGroupTest : public engine::testing::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        engine::Tweens::Install();
        rect = &MakeRect("Panel", MakeCanvas().GetRectTransform(),
                         {.anchorMin = {0.1f, 0.2f}, .anchorMax = {0.9f, 0.4f}});
        // Inactive until Create(), so a test can still set the insets or remove the group before
        // the part starts up.
        rect->GetGameObject().SetActive(false);
        group = MakeRect("Background", *rect).GetGameObject().AddComponent<engine::CanvasGroup>();
        group->SetAlpha(0.8f);
        group->SetBlocksRaycasts(false);
        part = rect->GetGameObject().AddComponent<PanelPart>();
    }
    void Create() { rect->GetGameObject().SetActive(true); }

    engine::RectTransform* rect = nullptr;
    engine::CanvasGroup* group = nullptr;
    PanelPart* part = nullptr;
};

TEST_F(ViewGroupTest, AtCreationAPartRecordsItsGroupAndItsSafeStartAnchorsWithoutMoving)
{
    engine::Screen::SetSimulatedInsets({.top = 0, .bottom = 192});
    Create();
    EXPECT_EQ(part->Rect(), rect);
    EXPECT_EQ(part->InitAnchors().RawMin, engine::Vector2(0.1f, 0.2f));
    // The bottom inset is a tenth of the screen height and leaves 0.9 of it, so the safe anchors
    // come to 0.27 and 0.45, while RawMin keeps the authored 0.2.
    EXPECT_NEAR(part->InitAnchors().Min.y, (0.2f + 0.1f) * 0.9f, 1e-5f);
    EXPECT_NEAR(part->InitAnchors().Max.y, (0.4f + 0.1f) * 0.9f, 1e-5f);
    EXPECT_EQ(rect->GetAnchorMin(), engine::Vector2(0.1f, 0.2f))
        << "the rectangle keeps its authored anchors";

    part->HideGroup();
    EXPECT_EQ(group->GetAlpha(), 0);
    EXPECT_FALSE(group->IsInteractable());
    EXPECT_FALSE(group->GetBlocksRaycasts());
    part->ShowGroupByDefault();
    EXPECT_FLOAT_EQ(group->GetAlpha(), 0.8f);
    EXPECT_TRUE(group->IsInteractable());
    EXPECT_FALSE(group->GetBlocksRaycasts()) << "back to the authored flag, not to true";
}

TEST_F(ViewGroupTest, InteractableSetsBothFlagsSoANonInteractableGroupCatchesNoTouches)
{
    Create();
    // The group was authored as not blocking, so a true here shows that the call writes the
    // raycast flag too.
    part->SetInteractable(true);
    EXPECT_TRUE(group->GetBlocksRaycasts());
    part->SetInteractable(false);
    EXPECT_FALSE(part->IsInteractable());
    EXPECT_FALSE(group->IsInteractable());
    EXPECT_FALSE(group->GetBlocksRaycasts());
    EXPECT_FLOAT_EQ(group->GetAlpha(), 0.8f);
}

// Fades over frames of 0.02 s.
TEST_F(ViewGroupTest, FadesClampBothEndsAndWaitTheirDelay)
{
    Create();
    struct Case
    {
        float from, to, duration, delay;
        // Alpha right after the call, once the delay has run, and one frame past the duration.
        // Without a delay the second sample is taken zero frames after the first.
        float atStart, beforeEnd, atEnd;
    };
    const Case cases[] = {
        {-0.5f, 2, 1, 0, 0, 0, 1}, // clamped to 0 .. 1
        {1.5f, -1, 1, 0, 1, 1, 0}, // clamped to 1 .. 0
        {0.3f, 0.3f, 0.5f, 0.5f, 0.3f, 0.3f, 0.3f},
        {1, 0, 0.5f, 0.5f, 1, 1, 0}, // the delay keeps the start alpha
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        part->FadeTo(c.from, c.to, c.duration, c.delay);
        EXPECT_FLOAT_EQ(group->GetAlpha(), c.atStart) << "the start alpha is set at once";
        // Adding 0.5 before the cast rounds to the nearest frame, so 0.5 s gives 25 even if the
        // float division lands just below it.
        RunFrames(static_cast<int>(c.delay / 0.02f + 0.5f));
        EXPECT_NEAR(group->GetAlpha(), c.beforeEnd, 1e-4f);
        RunFrames(static_cast<int>(c.duration / 0.02f + 0.5f) + 1);
        EXPECT_FLOAT_EQ(group->GetAlpha(), c.atEnd);
    }
}

TEST_F(ViewGroupTest, ANewFadeKillsTheRunningOneAndAFadeFromNowStartsAtTheCurrentAlpha)
{
    Create();
    part->FadeTo(0, 1, 1, 0);
    RunFrames(25);
    const float halfway = group->GetAlpha();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 1);
    // This overload has no start value: the target is 0, the duration 1 s and the delay 0.
    part->FadeTo(0, 1, 0);
    EXPECT_FLOAT_EQ(group->GetAlpha(), halfway) << "no jump: from the current alpha";
    RunFrames(60);
    EXPECT_FLOAT_EQ(group->GetAlpha(), 0) << "the first fade no longer pulls toward 1";
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

TEST_F(ViewGroupTest, WithoutACanvasGroupEveryOperationIsHarmless)
{
    // The group goes before Create(), so the part is activated with none to find.
    engine::Runtime::Destroy(group);
    RunFrames(1);
    Create();
    part->FadeTo(0, 1, 1, 0);
    part->HideGroup();
    part->ShowGroupByDefault();
    part->SetInteractable(true);
    EXPECT_FALSE(part->IsInteractable());
    EXPECT_EQ(part->Alpha(), 1);
    // No frame has run since the 1 s fade was asked for, so a tween started without a group would
    // still be counted here.
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

} // namespace
} // namespace screens
