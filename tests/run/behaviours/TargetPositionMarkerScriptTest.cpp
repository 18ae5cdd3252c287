/*
 * Checks a marker that appears and disappears by animated scaling, with a centre child that is
 * shown, hidden and resized on its own. Adding the component records both initial scales, hides
 * the marker and makes it the current instance. Every later change is a spring that needs frames,
 * so the tests call a method, let it settle and then compare the scale, while flags can be read at
 * once.
 */
#include "run/behaviours/TargetPositionMarkerScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "foundation/kit/ScaleObjectComponent.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace run
{
namespace
{

constexpr int kSettleFrames = 50; // 1 s: every 0.1 s and 0.2 s spring has arrived

// A marker of scale 2 whose centre (its first child) has scale 3.
class TargetPositionMarkerScriptTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        engine::GameObject& marker = engine::GameObject::Create("Marker");
        // Scales are set and children created before AddComponent, which reads them on the spot.
        marker.GetTransform().SetLocalScale({2, 2, 2});
        engine::GameObject& center = engine::GameObject::Create("Center", &marker.GetTransform());
        center.GetTransform().SetLocalScale({3, 3, 3});
        // A second child, there to show that the first one is taken as the centre.
        engine::GameObject::Create("Ring", &marker.GetTransform());
        m_Center = &center.GetTransform();
        m_Marker = marker.AddComponent<TargetPositionMarkerScript>();
    }
    engine::Transform& Marker() const { return m_Marker->GetTransform(); }
    size_t CenterAnimations() const
    {
        // Counts the animations still attached to the centre; it falls to zero once they have
        // finished.
        return m_Center->GetGameObject().GetComponents<foundation::ScaleObjectComponent>().size();
    }

    TargetPositionMarkerScript* m_Marker = nullptr;
    engine::Transform* m_Center = nullptr;
};

TEST_F(TargetPositionMarkerScriptTest, StartsHiddenAndIsTheInstance)
{
    EXPECT_EQ(TargetPositionMarkerScript::Instance(), m_Marker);
    EXPECT_EQ(m_Marker->Center.Get(), m_Center);
    EXPECT_EQ(m_Marker->InitScale, engine::Vector3(2, 2, 2));
    EXPECT_EQ(m_Marker->CenterInitScale, engine::Vector3(3, 3, 3));
    EXPECT_EQ(Marker().GetLocalScale(), engine::Vector3::Zero());
    // The flag is set immediately, while the centre itself shrinks over the following frames.
    EXPECT_TRUE(m_Marker->CenterHidden);
    RunFrames(kSettleFrames);
    EXPECT_EQ(m_Center->GetLocalScale(), engine::Vector3::Zero());
}

TEST_F(TargetPositionMarkerScriptTest, ShowAndHideScaleTheMarker)
{
    m_Marker->Show();
    RunFrames(kSettleFrames);
    EXPECT_EQ(Marker().GetLocalScale(), engine::Vector3(2, 2, 2));
    m_Marker->Hide();
    RunFrames(kSettleFrames);
    EXPECT_EQ(Marker().GetLocalScale(), engine::Vector3::Zero());
}

TEST_F(TargetPositionMarkerScriptTest, ShowCenterRightAfterCreationBringsItBackAndASecondCallDoesNothing)
{
    // The hiding begun at creation is still under way, and this call must win over it.
    m_Marker->ShowCenter();
    EXPECT_FALSE(m_Marker->CenterHidden);
    const size_t animations = CenterAnimations();
    m_Marker->ShowCenter();
    // The centre already counts as shown, so no further animation may be attached.
    EXPECT_EQ(CenterAnimations(), animations);
    RunFrames(kSettleFrames);
    EXPECT_EQ(m_Center->GetLocalScale(), engine::Vector3(3, 3, 3));

    m_Marker->HideCenter();
    EXPECT_TRUE(m_Marker->CenterHidden);
    RunFrames(kSettleFrames);
    EXPECT_EQ(m_Center->GetLocalScale(), engine::Vector3::Zero());
    m_Marker->HideCenter();
    // The earlier animations have removed themselves, so a count of 0 also proves that the
    // repeated HideCenter added none.
    EXPECT_EQ(CenterAnimations(), 0u);
}

TEST_F(TargetPositionMarkerScriptTest, SetCenterScaleScalesFromTheInitialScaleAndKeepsTheFlag)
{
    m_Marker->SetCenterScale(0.5f);
    RunFrames(kSettleFrames);
    // 3 x 0.5 = 1.5, measured from the initial scale; from the current scale of a hidden centre it
    // would stay near 0.
    EXPECT_EQ(m_Center->GetLocalScale(), engine::Vector3(1.5f, 1.5f, 1.5f));
    // The flag follows ShowCenter and HideCenter, so it can be set while the centre is visible.
    EXPECT_TRUE(m_Marker->CenterHidden);
}

TEST_F(TargetPositionMarkerScriptTest, AMarkerWithoutChildrenStillShowsAndTheInstanceGoesWithIt)
{
    engine::LogCapture capture;
    engine::GameObject& lone = engine::GameObject::Create("Lone");
    auto* marker = lone.AddComponent<TargetPositionMarkerScript>();
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "no child"), 1);
    // The newest marker takes over as the instance, although the fixture's own still exists.
    EXPECT_EQ(TargetPositionMarkerScript::Instance(), marker);
    // With no centre these two calls have nothing to scale and must pass quietly, without keeping
    // Show from working.
    marker->ShowCenter();
    marker->SetCenterScale(2);
    marker->Show();
    RunFrames(kSettleFrames);
    EXPECT_EQ(lone.GetTransform().GetLocalScale(), engine::Vector3::One());
    engine::Runtime::Destroy(&lone);
    RunFrames(1);
    // Null, and not the fixture's marker: the instance does not fall back to an older one.
    EXPECT_EQ(TargetPositionMarkerScript::Instance(), nullptr);
}

} // namespace
} // namespace run
