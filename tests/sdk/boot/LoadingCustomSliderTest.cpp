/*
 * Drives the loading bar's slider on a bar with three parts and checks its motion and its drawing.
 * SetProgressAt() only sets a target, which the shown value then follows frame by frame;
 * SetLoadingBarAt() draws a value at once. A higher target is approached in steps of 0.01 until
 * the gap is about 0.1, a lower one is taken over in one frame. Both the target and the drawn
 * value are held between 0.23 and 0.95.
 */
#include "sdk/boot/LoadingCustomSlider.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace sdk
{
namespace
{

using engine::GameObject;
using engine::RectTransform;

// Wide enough for the rounding that adds up over many steps of 0.01.
constexpr float kTolerance = 1e-4f;

class LoadingCustomSliderTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        GameObject& bar = GameObject::Create("Bar", nullptr, RectTransform::StaticType());
        slider = bar.AddComponent<LoadingCustomSlider>();
        left = Part("Left", bar);
        right = Part("Right", bar);
        centre = Part("Centre", bar);
        // Starts away from the slider's 0.23 and with unequal heights, so a draw that misses x or
        // touches y shows up.
        centre->SetAnchorMin({0.4f, 0.25f});
        centre->SetAnchorMax({0.4f, 0.75f});
        slider->m_LoadingLeft = left;
        slider->m_LoadingRight = right;
        slider->m_LoadingCenter = centre;
    }
    static RectTransform* Part(const char* name, GameObject& bar)
    {
        return static_cast<RectTransform*>(
            &GameObject::Create(name, &bar.GetTransform(), RectTransform::StaticType()).GetTransform());
    }
    // A value of 0.24 gives the left part scale 0.24, the right part 0.76 and both centre anchors
    // x = 0.24.
    void ExpectDrawnAt(float value) const
    {
        EXPECT_NEAR(left->GetLocalScale().x, value, kTolerance);
        EXPECT_FLOAT_EQ(left->GetLocalScale().y, 1);
        EXPECT_NEAR(right->GetLocalScale().x, 1 - value, kTolerance);
        EXPECT_NEAR(centre->GetAnchorMin().x, value, kTolerance);
        EXPECT_NEAR(centre->GetAnchorMax().x, value, kTolerance);
        EXPECT_FLOAT_EQ(centre->GetAnchorMin().y, 0.25f) << "the mark keeps its height";
        EXPECT_FLOAT_EQ(centre->GetAnchorMax().y, 0.75f);
    }
    // Plays frames until the shown value stops changing; returns the values shown on the way.
    std::vector<float> PlayUntilAtRest() const
    {
        std::vector<float> shown;
        // From 0.23 to 0.95 takes 72 steps, so 200 frames leave ample room.
        for (int frame = 0; frame < 200; ++frame)
        {
            const float before = slider->CurrentProgress();
            RunFrames(1);
            // Compared exactly, since a resting bar adds nothing to its value. The unchanged frame
            // is not recorded, so a bar that does not move gives an empty list.
            if (slider->CurrentProgress() == before)
                break;
            shown.push_back(slider->CurrentProgress());
        }
        return shown;
    }

    LoadingCustomSlider* slider = nullptr;
    RectTransform* left = nullptr;
    RectTransform* right = nullptr;
    RectTransform* centre = nullptr;
};

TEST_F(LoadingCustomSliderTest, ALoadAt90PercentClimbsOneHundredthPerFrameAndRestsNear80)
{
    EXPECT_FLOAT_EQ(slider->CurrentProgress(), 0.23f);
    slider->SetProgressAt(0.9f);
    RunFrames(1);
    EXPECT_NEAR(slider->CurrentProgress(), 0.24f, kTolerance);
    ExpectDrawnAt(0.24f);

    const std::vector<float> shown = PlayUntilAtRest();
    ASSERT_FALSE(shown.empty());
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_NEAR(shown[i] - shown[i - 1], 0.01f, kTolerance) << "frame " << i;
    const float rest = slider->CurrentProgress();
    // 57 steps from 0.23 lead to 0.80, where the gap to 0.9 is 0.1; float rounding decides whether
    // one more step follows, hence the range up to 0.81.
    EXPECT_GT(rest, 0.8f - kTolerance) << "the first value within 0.1 of the target";
    EXPECT_LT(rest, 0.81f + kTolerance);
    ExpectDrawnAt(rest);
    RunFrames(10);
    EXPECT_EQ(slider->CurrentProgress(), rest) << "the bar rests below its target";
}

TEST_F(LoadingCustomSliderTest, ALoweredTargetJumpsAtTheNextFrame)
{
    slider->SetProgressAt(0.6f);
    PlayUntilAtRest();
    EXPECT_NEAR(slider->CurrentProgress(), 0.5f, 0.011f);

    slider->SetProgressAt(0.3f);
    RunFrames(1);
    EXPECT_FLOAT_EQ(slider->CurrentProgress(), 0.3f);
    ExpectDrawnAt(0.3f);
}

TEST_F(LoadingCustomSliderTest, AGapBelowTheStepsChangesAndDrawsNothing)
{
    left->SetLocalScale({0.5f, 1, 1}); // not the shown value: a draw would overwrite it
    // 0.23 leaves no gap, 0.225 is clamped up to 0.23, and 0.32 is only 0.09 away, too little to
    // start climbing.
    for (const float target : {0.23f, 0.225f, 0.32f})
    {
        slider->SetProgressAt(target);
        RunFrames(3);
        EXPECT_FLOAT_EQ(slider->CurrentProgress(), 0.23f) << target;
    }
    EXPECT_FLOAT_EQ(left->GetLocalScale().x, 0.5f);
}

struct ClampCase
{
    float asked;
    float expected;
};

class LoadingCustomSliderClampTest : public LoadingCustomSliderTest,
                                     public ::testing::WithParamInterface<ClampCase>
{
};

TEST_P(LoadingCustomSliderClampTest, TheBarAndTheTargetStayWithinTheirRange)
{
    const ClampCase& c = GetParam();
    slider->SetLoadingBarAt(c.asked);
    ExpectDrawnAt(c.expected);
    // Only the target is read here, since the shown value would need frames to follow.
    slider->SetProgressAt(c.asked);
    EXPECT_FLOAT_EQ(slider->DesiredProgress(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, LoadingCustomSliderClampTest,
                         ::testing::Values(ClampCase{0.05f, 0.23f}, ClampCase{-1, 0.23f},
                                           ClampCase{0.5f, 0.5f}, ClampCase{1, 0.95f}, ClampCase{7, 0.95f}));

TEST_F(LoadingCustomSliderTest, MissingPartsAreSkipped)
{
    // The left part stays connected, so its scale proves that drawing goes on past the empty ones.
    slider->m_LoadingRight = nullptr;
    slider->m_LoadingCenter = nullptr;
    slider->SetLoadingBarAt(0.5f);
    EXPECT_FLOAT_EQ(left->GetLocalScale().x, 0.5f);
}

} // namespace
} // namespace sdk
