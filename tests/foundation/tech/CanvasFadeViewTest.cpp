/*
 * Steps a fading view frame by frame and checks the alpha, the input flags and the order of the
 * events it raises. Show and Hide start a fade and raise their event at once; the frames that
 * follow move the CanvasGroup's alpha, and the last step raises the finished event. Input is
 * accepted only while the view is fully shown.
 */
#include "foundation/tech/CanvasFadeView.h"

#include "engine/core/GameObject.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace foundation::testing
{

// The view is templated on the derived class and its events are static, so handlers subscribed
// through PausePanel belong to the type and not to one panel.
class PausePanel : public TavrinPackages::Tech::View<PausePanel>
{
    ENGINE_TYPE(PausePanel, engine::Component)
};
ENGINE_REGISTER_TYPE(PausePanel, "tests.PausePanel") {}

using engine::CanvasGroup;
using engine::GameObject;

// A panel with its group, fades of 0.1 s in and 0.2 s out, frames of 0.02 s; records the events in order.
class CanvasFadeViewTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        GameObject& object = GameObject::Create("Panel");
        m_Group = object.AddComponent<CanvasGroup>();
        m_View = object.AddComponent<PausePanel>();
        m_View->SetGroup(m_Group);
        m_View->Init(); // an authored group is in place before the view wakes; here it comes after
        m_View->m_FadeInDuration = 0.1f;
        m_View->m_FadeOutDuration = 0.2f;
        m_Tokens[0] = PausePanel::OnShow.Subscribe([this] { m_Events += "show;"; });
        m_Tokens[1] = PausePanel::OnHide.Subscribe([this] { m_Events += "hide;"; });
        m_Tokens[2] = PausePanel::OnTransitionFinished.Subscribe([this] { m_Events += "finished;"; });
        RunFrames(1);
    }
    void TearDown() override
    {
        // The handlers capture this fixture and the events outlive it, so they are cleared before
        // the fixture is destroyed.
        PausePanel::OnShow.Clear();
        PausePanel::OnHide.Clear();
        PausePanel::OnTransitionFinished.Clear();
        RuntimeFixture::TearDown();
    }

    // Both flags must agree in either helper. A group with only one flag set fails TakesInput and
    // TakesNoInput alike, so neither is the negation of the other.
    bool TakesInput() const { return m_Group->IsInteractable() && m_Group->GetBlocksRaycasts(); }
    bool TakesNoInput() const { return !m_Group->IsInteractable() && !m_Group->GetBlocksRaycasts(); }

    CanvasGroup* m_Group = nullptr;
    PausePanel* m_View = nullptr;
    std::string m_Events;
    engine::EventToken m_Tokens[3];
};

TEST_F(CanvasFadeViewTest, WakesHiddenWithoutInput)
{
    EXPECT_FALSE(m_View->IsVisible());
    EXPECT_EQ(m_Group->GetAlpha(), 0.0f);
    EXPECT_TRUE(TakesNoInput());
    EXPECT_EQ(m_Events, "");
}

TEST_F(CanvasFadeViewTest, FadeInRisesLinearlyAndTakesInputOnlyAtTheEnd)
{
    m_View->Show();
    EXPECT_EQ(m_Events, "show;");
    // Three frames are 0.06 s of the 0.1 s fade, hence 0.6. Three more reach 0.12 s, and the alpha
    // must stop at 1.
    RunFrames(3);
    EXPECT_NEAR(m_Group->GetAlpha(), 0.6f, 1e-3f);
    EXPECT_TRUE(TakesNoInput());
    RunFrames(3);
    EXPECT_EQ(m_Group->GetAlpha(), 1.0f);
    EXPECT_TRUE(TakesInput());
    EXPECT_FALSE(m_View->IsInTransition());
    EXPECT_EQ(m_Events, "show;finished;");
}

TEST_F(CanvasFadeViewTest, ShowDuringFadeOutRestartsFromZero)
{
    m_View->Show();
    RunFrames(6);
    m_View->Hide();
    EXPECT_TRUE(TakesNoInput());
    // 0.1 s of the 0.2 s fade out leaves the alpha at 0.5.
    RunFrames(5);
    EXPECT_NEAR(m_Group->GetAlpha(), 0.5f, 1e-3f);
    m_View->Show();
    RunFrames(1);
    // One frame into a fresh fade gives 0.02 / 0.1 = 0.2; carrying on from 0.5 would give 0.7.
    EXPECT_NEAR(m_Group->GetAlpha(), 0.2f, 1e-3f);
    RunFrames(5);
    EXPECT_EQ(m_Group->GetAlpha(), 1.0f);
    EXPECT_TRUE(TakesInput());
    // The interrupted fade out raises no "finished", so only the two completed fades appear.
    EXPECT_EQ(m_Events, "show;finished;hide;show;finished;");
}

TEST_F(CanvasFadeViewTest, HideWhenHiddenStartsNoFadeButRaisesOnHide)
{
    m_View->Hide();
    EXPECT_FALSE(m_View->IsInTransition());
    // 20 frames are 0.4 s, longer than either fade, so a fade started by mistake would have added
    // "finished".
    RunFrames(20);
    EXPECT_EQ(m_Events, "hide;");
}

TEST_F(CanvasFadeViewTest, FadeOutEndsHiddenWithoutInput)
{
    m_View->Show();
    RunFrames(6);
    m_View->Hide();
    RunFrames(11);
    EXPECT_EQ(m_Group->GetAlpha(), 0.0f);
    EXPECT_TRUE(TakesNoInput());
    EXPECT_EQ(m_Events, "show;finished;hide;finished;");
}

TEST_F(CanvasFadeViewTest, ZeroDurationEndsAtTheNextStepWithoutNaN)
{
    // Dividing the elapsed time by this duration would give NaN or infinity, so the fade has to
    // jump to its end.
    m_View->m_FadeInDuration = 0.0f;
    m_View->Show();
    RunFrames(1);
    EXPECT_EQ(m_Group->GetAlpha(), 1.0f);
    EXPECT_TRUE(TakesInput());
    EXPECT_EQ(m_Events, "show;finished;");
}

TEST_F(CanvasFadeViewTest, DestroyedGroupIsLeftAlone)
{
    // The view keeps its state and raises its events without a group; only the alpha and the flags
    // have nothing left to go to.
    engine::Runtime::Destroy(m_Group);
    RunFrames(1);
    m_View->Show();
    RunFrames(10);
    EXPECT_TRUE(m_View->IsVisible());
    EXPECT_EQ(m_Events, "show;finished;");
}

} // namespace foundation::testing
