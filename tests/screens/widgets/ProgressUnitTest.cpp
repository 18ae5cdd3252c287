/*
 * Checks that a progress segment stretches its visual's x scale to a target with an InBack tween
 * and reports the end through an optional callback. SetProgressTo only starts the tween; the scale
 * changes and the callback runs as frames pass, so the tests step frames and count calls. The
 * callback belongs to a completed stretch: a visual that is missing or destroyed on the way means
 * no call.
 */
#include "screens/widgets/ProgressUnit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace screens
{
namespace
{

// A segment whose visual starts at x scale 0; frames of 0.02 s.
class ProgressUnitTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        // Has to come before the first SetProgressTo, whose tween is advanced by this system.
        engine::Tweens::Install();
        engine::GameObject& unit = engine::GameObject::Create("Unit");
        m_Visual = &engine::GameObject::Create("Visual", &unit.GetTransform()).GetTransform();
        m_Visual->SetLocalScale({0, 1, 1});
        m_Unit = unit.AddComponent<ProgressUnit>();
        m_Unit->m_ProgressVisual = m_Visual;
    }

    engine::Transform* m_Visual = nullptr;
    ProgressUnit* m_Unit = nullptr;
    int m_Calls = 0;
};

TEST_F(ProgressUnitTest, StretchesWithInBackAndCallsBackOnceAtTheEnd)
{
    m_Unit->SetProgressTo(1, 1, [this] { ++m_Calls; });
    // Half of the 1 s duration, so the scale must equal the ease curve at 0.5.
    RunFrames(25);
    EXPECT_NEAR(m_Visual->GetLocalScale().x, engine::EvaluateEase(engine::Ease::InBack, 0.5f), 1e-4f);
    EXPECT_LT(m_Visual->GetLocalScale().x, 0.0f); // InBack first pulls back
    EXPECT_EQ(m_Calls, 0);
    RunFrames(25);
    EXPECT_FLOAT_EQ(m_Visual->GetLocalScale().x, 1.0f);
    EXPECT_EQ(m_Visual->GetLocalScale().y, 1.0f);
    EXPECT_EQ(m_Calls, 1);
    // Frames past the end would expose a tween that completes twice.
    RunFrames(5);
    EXPECT_EQ(m_Calls, 1);
}

TEST_F(ProgressUnitTest, AZeroDurationCompletesWithinTheFrameWithoutACallback)
{
    // Even with no duration the work waits for the next frame, so the caller gets the tween back
    // before the scale has changed.
    engine::Tween tween = m_Unit->SetProgressTo(1, 0);
    EXPECT_EQ(m_Visual->GetLocalScale().x, 0.0f); // nothing inside the call
    RunFrames(1);
    EXPECT_FLOAT_EQ(m_Visual->GetLocalScale().x, 1.0f);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(ProgressUnitTest, ADestroyedVisualEndsTheTweenWithoutTheCallback)
{
    m_Unit->SetProgressTo(1, 1, [this] { ++m_Calls; });
    RunFrames(5);
    engine::Runtime::Destroy(&m_Visual->GetGameObject());
    // 60 frames are 1.2 s, longer than the rest of the tween, so a callback that was merely late
    // would have come.
    RunFrames(60);
    EXPECT_EQ(m_Calls, 0);
}

TEST_F(ProgressUnitTest, WithoutAVisualItLogsAndCallsNothing)
{
    engine::LogCapture capture;
    // The lookup happens at the call, so clearing the field after creation is enough to reach the
    // error path, which also drops the callback.
    m_Unit->m_ProgressVisual = nullptr;
    m_Unit->SetProgressTo(1, 0, [this] { ++m_Calls; });
    RunFrames(2);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "m_ProgressVisual"), 1);
    EXPECT_EQ(m_Calls, 0);
}

} // namespace
} // namespace screens
