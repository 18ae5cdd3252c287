/*
 * Checks that a canvas view keeps its alpha and its ray cast blocking in the canvas group on the
 * same game object, using a minimal concrete view.
 */
#include "foundation/framework/CanvasView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/foundation/framework/FrameworkFixture.h"

#include <gtest/gtest.h>

namespace foundation::testing
{

// Adds only an empty disposal step, so the tests see the behaviour of the base view alone.
class PlainCanvasView : public TavrinPackages::Tech::Structure::CanvasView
{
    ENGINE_TYPE(PlainCanvasView, TavrinPackages::Tech::Structure::CanvasView)
protected:
    void DisposeManaged() override {}
};
ENGINE_REGISTER_TYPE(PlainCanvasView, "tests.framework.PlainCanvasView") {}

class CanvasViewTest : public FrameworkFixture
{
};

TEST_F(CanvasViewTest, AlphaIsTheCanvasGroupsAndTheGroupIsAddedWhenMissing)
{
    engine::GameObject& object = engine::GameObject::Create("View");
    PlainCanvasView& view = *object.AddComponent<PlainCanvasView>();
    // No group exists yet, so this call has to add one before it can store the alpha.
    view.SetAlpha(0.25f);
    engine::CanvasGroup* group = object.GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetAlpha(), 0.25f);
    group->SetAlpha(0.75f);
    // The value was changed behind the view's back, so the view must read the group and keep no
    // copy.
    EXPECT_EQ(view.Alpha(), 0.75f);
    EXPECT_EQ(object.GetComponents<engine::CanvasGroup>().size(), 1u);
}

TEST_F(CanvasViewTest, HidingStopsRayCastBlockingAndShowingRestoresIt)
{
    engine::GameObject& object = engine::GameObject::Create("View");
    engine::CanvasGroup& group = *object.AddComponent<engine::CanvasGroup>();
    PlainCanvasView& view = *object.AddComponent<PlainCanvasView>();
    // With no fading time the change is complete when SetVisibility returns, and the test needs no
    // frames.
    view.fadingDuration = 0;
    view.SetVisibility(false);
    EXPECT_FALSE(group.GetBlocksRaycasts());
    EXPECT_EQ(group.GetAlpha(), 0.0f);
    view.SetVisibility(true);
    EXPECT_TRUE(group.GetBlocksRaycasts());
    EXPECT_EQ(group.GetAlpha(), 1.0f);
}

} // namespace foundation::testing
